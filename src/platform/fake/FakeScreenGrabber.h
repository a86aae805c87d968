#pragma once

#include "platform/ScreenChanges.h"
#include "platform/ScreenGrabber.h"

#include <QList>
#include <QPainter>

#include <mutex>
#include <optional>
#include <unordered_set>

namespace scrivio {

// Answers captures from a picture of the whole desktop that a test sets (black where it has none),
// or fails them with a reason, and records what was asked and whether it was held meanwhile. Changes
// are what the test reports; a change of a window left out does not count.
class FakeScreenGrabber final : public ScreenGrabber {
public:
    FakeScreenGrabber()
        : m_changes([](const QList<quint64>& excluding) {
              return std::unordered_set<quint64>(excluding.begin(), excluding.end());
          })
    {}
    ~FakeScreenGrabber() override { dropHolds(); }

    struct Request {
        QRect rect;
        QList<quint64> excluding;
        bool excludingApp = false;
        bool held = false;
    };

    Result grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp) override
    {
        const bool held = isHeld();
        std::lock_guard lock(m_mutex);
        m_requests.append({rect, excluding, excludingApp, held});
        if (!m_failure.isEmpty())
            return {{}, m_failure};
        if (rect.isEmpty())
            return {{}, QStringLiteral("the area is empty")};
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter(&image).drawImage(QPoint(0, 0), m_desktop, rect);
        return {image, {}};
    }
    bool isAvailable() const override
    {
        std::lock_guard lock(m_mutex);
        return m_available.value_or(m_failure.isEmpty());
    }
    // Available or not whatever captures do.
    void setAvailable(bool available)
    {
        std::lock_guard lock(m_mutex);
        m_available = available;
    }
    std::unique_ptr<ChangeWatch> watchChanges(std::function<void()> changed) override
    {
        return m_changes.watch(std::move(changed));
    }
    // Something changed on the desktop (device pixels), in a window or in none (0).
    void reportChange(const QRect& rect, quint64 window = 0) { m_changes.add(window, rect); }
    bool isWatched() const { return m_changes.isWatched(); }
    bool hasPendingChanges() const { return m_changes.hasPending(); }
    bool canLeaveWindowsOut() const override
    {
        std::lock_guard lock(m_mutex);
        return m_canLeaveOut;
    }
    void setCanLeaveWindowsOut(bool can)
    {
        std::lock_guard lock(m_mutex);
        m_canLeaveOut = can;
    }
    // How often captures became held.
    int timesHeld() const
    {
        std::lock_guard lock(m_mutex);
        return m_timesHeld;
    }

    void setDesktop(const QImage& desktop)
    {
        std::lock_guard lock(m_mutex);
        m_desktop = desktop.convertToFormat(QImage::Format_RGB32);
    }
    // A non-empty reason makes every capture fail with it.
    void setFailure(const QString& reason)
    {
        std::lock_guard lock(m_mutex);
        m_failure = reason;
    }
    QList<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

protected:
    void setHeld(bool held) override
    {
        std::lock_guard lock(m_mutex);
        m_timesHeld += held;
    }

private:
    mutable std::mutex m_mutex;
    bool m_canLeaveOut = true;
    std::optional<bool> m_available;
    int m_timesHeld = 0;
    QImage m_desktop;
    QString m_failure;
    QList<Request> m_requests;
    ScreenChanges m_changes;
};

} // namespace scrivio
