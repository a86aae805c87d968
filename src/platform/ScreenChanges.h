#pragma once

#include "platform/ScreenGrabber.h"

#include <QList>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace scrivio {

// The changes a grabber saw, gathered for each of its watches until the watch takes them, each
// window's apart, so that a watch can drop what windows left out of its captures did. add() and
// everything() are called by the grabber; watches take from any thread.
class ScreenChanges {
public:
    // The windows whose changes do not count for a capture that leaves these out (native ids as the
    // grabber keys its changes). Called without any lock of ours held.
    using LeftOut = std::function<std::unordered_set<quint64>(const QList<quint64>& excluding)>;

    explicit ScreenChanges(LeftOut leftOut);
    ~ScreenChanges();
    ScreenChanges(const ScreenChanges&) = delete;
    ScreenChanges& operator=(const ScreenChanges&) = delete;

    // Something of window (0: of no window in particular, never left out) changed in rect.
    void add(quint64 window, const QRect& rect);
    // Everything may have changed.
    void everything();

    [[nodiscard]] std::unique_ptr<ScreenGrabber::ChangeWatch> watch(std::function<void()> changed);
    bool isWatched() const;
    // Some watch has changes it did not take yet.
    bool hasPending() const;

    // Stands for the whole desktop.
    static const QRect& all();

private:
    struct Pending;
    struct Shared;
    class Watch;

    std::shared_ptr<Shared> m_shared;
};

} // namespace scrivio
