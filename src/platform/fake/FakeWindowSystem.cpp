/*
 * Keeps one Record per window in a list, made on the window's first request and found by pointer;
 * each setter overwrites its own field, and readers skip records whose window was destroyed.
 */
#include "platform/fake/FakeWindowSystem.h"

namespace scrivio {

FakeWindowSystem::Record& FakeWindowSystem::recordFor(QWindow* window)
{
    // Records of destroyed windows are pruned first, so the list does not grow and a null entry
    // cannot match.
    m_records.removeIf([](const Record& r) { return r.window.isNull(); });
    for (Record& r : m_records) {
        if (r.window == window)
            return r;
    }
    m_records.append(Record{window, {}, false, {}, {}, false});
    return m_records.last();
}

FakeWindowSystem::Record FakeWindowSystem::record(const QWindow* window) const
{
    for (const Record& r : m_records) {
        if (!r.window.isNull() && r.window == window)
            return r;
    }
    return {};
}

void FakeWindowSystem::addOverlay(QWindow* window, Level level)
{
    recordFor(window).level = level;
}

void FakeWindowSystem::removeOverlay(QWindow* window)
{
    // Only the level is cleared: the window keeps its other settings and just leaves overlays().
    recordFor(window).level.reset();
}

QList<QWindow*> FakeWindowSystem::overlays() const
{
    QList<QWindow*> windows;
    for (const Record& r : m_records) {
        if (!r.window.isNull() && r.level)
            windows.append(r.window);
    }
    return windows;
}

void FakeWindowSystem::setClickThrough(QWindow* window, bool clickThrough)
{
    Record& r = recordFor(window);
    r.clickThrough = clickThrough;
    // Click-through drops any input region, so whichever of the two calls came last decides.
    r.inputRegion.reset();
}

void FakeWindowSystem::setInputRegion(QWindow* window, const QRegion& region)
{
    Record& r = recordFor(window);
    // An empty region takes no clicks, so it counts as click-through.
    r.clickThrough = region.isEmpty();
    r.inputRegion = region;
}

void FakeWindowSystem::setVisibleShape(QWindow* window, const QRegion& region)
{
    recordFor(window).visibleShape = region;
}

void FakeWindowSystem::setNeverCaptured(QWindow* window, bool never)
{
    recordFor(window).neverCaptured = never;
}

bool FakeWindowSystem::activateWindow(quint64 windowID)
{
    // With none active and live windows {5}, activating 5 succeeds and makes it active, while 7
    // fails and is not recorded.
    if (windowID != m_activeWindow && !m_liveWindows.contains(windowID))
        return false;
    m_activations.append(windowID);
    m_activeWindow = windowID;
    return true;
}

} // namespace scrivio
