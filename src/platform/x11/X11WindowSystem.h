#pragma once

#include "platform/WindowSystem.h"
#include "platform/x11/XcbConnection.h"

#include <QList>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace scrivio {

// Overlays on X11. X has no window levels: our overlays are override-redirect children of the root,
// restacked in level order on top of everything else, and restacked again whenever the root reports
// that another window was mapped or restacked above them. Only overlays that are shown take part, and
// the root is watched only while one is: with none on screen, other windows coming and going cost
// us nothing. Another client's override-redirect window that covers a whole display is a screen
// locker (or a screen picker): ours stay below the lowest such window. Shapes, focus and the pointer
// go through a private XCB connection; everything passed in and out is in points, XCB wants device
// pixels.
//
// A window given here is named by its native id when the call is made; if Qt recreates a native
// window, give it again.
class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem();
    ~X11WindowSystem() override;

    void addOverlay(QWindow* window, Level level) override;
    void removeOverlay(QWindow* window) override;
    void raiseOverlays() override;

    void setClickThrough(QWindow* window, bool clickThrough) override;
    void setInputRegion(QWindow* window, const QRegion& region) override;
    // An empty region removes the shape: the whole window shows again.
    void setVisibleShape(QWindow* window, const QRegion& region) override;
    void setNeverCaptured(QWindow* window, bool never) override;

    bool hasCompositor() const override;
    void setCompositorObserver(std::function<void(bool running)> observer) override;

    void takeKeyboard(QWindow* window) override;
    std::optional<quint64> activeWindow() const override;
    bool activateWindow(quint64 windowID) override;

    QPointF pointerLocation() const override;
    bool isPrimaryButtonDown() const override;
    bool isAnyButtonDown() const override;
    QList<quint32> keysDown() const override;
    bool isCapsLockOn() const override;

private:
    struct Overlay {
        QPointer<QWindow> window;
        Level level;
        quint64 order; // later is in front within a level
    };
    // The root's children, bottom to top, as far as the stacking of ours cares.
    struct Siblings {
        std::vector<xcb_window_t> windows;
        std::vector<bool> shownByOthers;
        // Another client's override-redirect window that is mapped and covers a whole display: a
        // screen locker, or a picker of screen regions.
        std::optional<size_t> lowestLocker;
    };

    xcb_window_t nativeWindow(QWindow* window);
    // Our shown overlays in level order, then our own menus and tooltips; bottom to top.
    std::vector<xcb_window_t> stackingOrder() const;
    bool isOurs(xcb_window_t window) const;
    // Selects the root's substructure events while an overlay is shown, and stops watching after.
    void watchRootWhileShown();
    // Puts our shown overlays in order at the top, or right below the lowest screen locker; nothing
    // when they are there already.
    void keepOnTop();
    std::optional<Siblings> siblings() const;
    void restack(const std::vector<xcb_window_t>& bottomToTop, xcb_window_t below);
    void scheduleStackingCheck() const;
    void readEvents() const;
    quint16 pointerMask() const;
    void handleEvent(const xcb_generic_event_t& event) const;
    void setShape(QWindow* window, quint8 kind, const QRegion& region);
    // Hears of the compositing manager's selection changing owner.
    void watchCompositor();
    void compositorMayHaveChanged() const;

    // Mutable: reading the pointer or a property can queue events that must still be looked at.
    mutable x11::XcbConnection m_xcb;
    bool m_hasShape = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_stackingCheck;
    // The receiver of the overlays' visibility signals; goes first, so none arrives after us.
    std::unique_ptr<QObject> m_watcher;
    bool m_watchingRoot = false;
    std::chrono::steady_clock::time_point m_lastRestack;
    QList<Overlay> m_overlays;
    QList<QPointer<QWindow>> m_neverCaptured;
    quint64 m_nextOrder = 0;
    quint8 m_xfixesEvents = 0;
    std::function<void(bool)> m_compositorObserver;
    mutable bool m_compositorRunning = false;
    mutable bool m_compositorCheckQueued = false;
};

} // namespace scrivio
