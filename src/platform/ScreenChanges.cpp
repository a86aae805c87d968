/*
 * Collects changed screen rectangles per window and gives each live watch its own pending copy to
 * take. A shared state holds the watch list and the left-out callback, and each watch's pending
 * map has its own mutex. add fans a rectangle out to every live watch and calls that watch's
 * changed callback only when its map goes from empty to non-empty. take empties the map and drops
 * the regions of windows that are left out.
 */
#include "platform/ScreenChanges.h"

namespace scrivio {

namespace {

// Beyond this many rectangles a window's changes are kept as their bounding box: a watch asks only
// whether they meet the area it shows.
constexpr int kMostRectangles = 16;

} // namespace

struct ScreenChanges::Pending {
    std::mutex mutex;
    std::unordered_map<quint64, QRegion> byWindow;
    std::function<void()> changed;
};

struct ScreenChanges::Shared {
    std::mutex mutex;
    LeftOut leftOut; // empty once the grabber is gone
    std::vector<std::weak_ptr<Pending>> watches;
};

class ScreenChanges::Watch final : public ScreenGrabber::ChangeWatch {
public:
    Watch(std::shared_ptr<Shared> shared, std::shared_ptr<Pending> pending)
        : m_shared(std::move(shared)), m_pending(std::move(pending))
    {}

    QRegion take(const QList<quint64>& excluding) override
    {
        LeftOut leftOut;
        {
            std::lock_guard lock(m_shared->mutex);
            leftOut = m_shared->leftOut;
        }
        // Without a leftOut callback, once the grabber is gone, exactly the windows passed in are
        // left out.
        const std::unordered_set<quint64> left =
            leftOut ? leftOut(excluding) : std::unordered_set<quint64>(excluding.begin(), excluding.end());
        std::unordered_map<quint64, QRegion> taken;
        {
            std::lock_guard lock(m_pending->mutex);
            // Swapping under the lock empties the pending map, so the next add finds it empty and
            // calls changed again.
            taken.swap(m_pending->byWindow);
        }
        QRegion changed;
        for (const auto& [window, region] : taken) {
            // Window 0, which everything() uses, always counts, whatever is left out.
            if (window == 0 || !left.contains(window))
                changed += region;
        }
        return changed;
    }

private:
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Pending> m_pending;
};

ScreenChanges::ScreenChanges(LeftOut leftOut) : m_shared(std::make_shared<Shared>())
{
    m_shared->leftOut = std::move(leftOut);
}

ScreenChanges::~ScreenChanges()
{
    std::lock_guard lock(m_shared->mutex);
    // Clearing under the lock means a concurrent take copies either the callback or nothing, since
    // watches hold the shared state and may outlive this object.
    m_shared->leftOut = nullptr;
}

const QRect& ScreenChanges::all()
{
    // Spans x and y from -32768 to 32767.
    static const QRect everywhere(-0x8000, -0x8000, 0x10000, 0x10000);
    return everywhere;
}

void ScreenChanges::add(quint64 window, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    // Expired watches are dropped, and live ones are copied out under the shared lock. They are
    // fed only after it is released, so no pending lock or changed callback runs while the shared
    // mutex is held.
    std::vector<std::shared_ptr<Pending>> watches;
    {
        std::lock_guard lock(m_shared->mutex);
        std::erase_if(m_shared->watches, [](const std::weak_ptr<Pending>& w) { return w.expired(); });
        for (const std::weak_ptr<Pending>& w : m_shared->watches)
            if (std::shared_ptr<Pending> pending = w.lock())
                watches.push_back(std::move(pending));
    }
    for (const std::shared_ptr<Pending>& pending : watches) {
        bool wasEmpty = false;
        {
            std::lock_guard lock(pending->mutex);
            wasEmpty = pending->byWindow.empty();
            QRegion& region = pending->byWindow[window];
            region += rect;
            // Past 16 rectangles a window's region collapses to its bounding box, which bounds the
            // cost of each add.
            if (region.rectCount() > kMostRectangles)
                region = region.boundingRect();
        }
        // The callback runs outside the pending lock, and only for the first change since the last
        // take.
        if (wasEmpty && pending->changed)
            pending->changed();
    }
}

void ScreenChanges::everything()
{
    add(0, all());
}

std::unique_ptr<ScreenGrabber::ChangeWatch> ScreenChanges::watch(std::function<void()> changed)
{
    // The shared list holds only a weak pointer, and the returned Watch owns the pending state, so
    // destroying the Watch ends the watch.
    auto pending = std::make_shared<Pending>();
    pending->changed = std::move(changed);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->watches.push_back(pending);
    }
    return std::make_unique<Watch>(m_shared, std::move(pending));
}

bool ScreenChanges::isWatched() const
{
    std::lock_guard lock(m_shared->mutex);
    for (const std::weak_ptr<Pending>& w : m_shared->watches)
        if (!w.expired())
            return true;
    return false;
}

} // namespace scrivio

namespace scrivio {

bool ScreenChanges::hasPending() const
{
    std::lock_guard lock(m_shared->mutex);
    // Holds the shared mutex while taking each pending one. No other path takes the shared mutex
    // while holding a pending one.
    for (const std::weak_ptr<Pending>& w : m_shared->watches) {
        if (const std::shared_ptr<Pending> pending = w.lock()) {
            std::lock_guard pendingLock(pending->mutex);
            if (!pending->byWindow.empty())
                return true;
        }
    }
    return false;
}

} // namespace scrivio
