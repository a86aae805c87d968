#pragma once

#include "core/Levels.h"

#include <QList>
#include <QPointF>
#include <QRegion>
#include <QtGlobal>

#include <functional>
#include <optional>

class QWindow;

namespace scrivio {

// What overlays need of the window system beyond Qt: stacking by level above every other window,
// input and visible shapes, leaving windows out of our own captures, focus, and the pointer.
// Windows are passed once their native window exists (after create() or the first show()).
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Registers an overlay at its level and keeps it above every other window, in level order,
    // also after other windows are raised. Forgotten when the window is destroyed.
    virtual void addOverlay(QWindow* window, Level level) = 0;
    virtual void removeOverlay(QWindow* window) = 0;
    // Restacks all overlays now (after one was shown).
    virtual void raiseOverlays() = 0;

    // Clicks pass through to whatever is below.
    virtual void setClickThrough(QWindow* window, bool clickThrough) = 0;
    // Only this region (window coordinates, device-independent) takes clicks.
    virtual void setInputRegion(QWindow* window, const QRegion& region) = 0;
    // The visible shape, for small overlays when no compositor blends their transparent corners.
    virtual void setVisibleShape(QWindow* window, const QRegion& region) = 0;
    // Our own screen captures always leave such windows out.
    virtual void setNeverCaptured(QWindow* window, bool never) = 0;

    // Whether a compositing manager runs (translucency works).
    virtual bool hasCompositor() const = 0;
    // Called on the main thread after a compositing manager started or stopped (with whether one
    // runs now), so that what depends on translucency can adapt while it is shown.
    virtual void setCompositorObserver(std::function<void(bool running)> observer) = 0;

    // Gives the window the keyboard without raising it above its level.
    virtual void takeKeyboard(QWindow* window) = 0;
    // The window the user was working in, and giving it back the focus later.
    virtual std::optional<quint64> activeWindow() const = 0;
    virtual bool activateWindow(quint64 windowID) = 0;

    // The pointer in global points (y up from the bottom-left of the primary display).
    virtual QPointF pointerLocation() const = 0;
    virtual bool isPrimaryButtonDown() const = 0;
    virtual bool isAnyButtonDown() const = 0;

    // Keyboard state wherever the focus is: every key held now, by the program's key code (a key the
    // program has no code for shows as kUnnamedKey, once for each such key), and the Caps Lock latch.
    static constexpr quint32 kUnnamedKey = 0xFFFF;
    virtual QList<quint32> keysDown() const = 0;
    virtual bool isCapsLockOn() const = 0;
};

} // namespace scrivio
