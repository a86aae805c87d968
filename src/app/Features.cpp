/*
 * Maps each hot-key action onto the shared controllers for annotation, cursor overlays,
 * keystrokes, the timer and zoom. perform() toggles a feature and, for the cursor features, shows
 * a short toast with the new state; isOn() reads the same controllers back for the menu's check
 * marks; compositorChanged() rebuilds what depends on compositing. All three work on singletons
 * fetched by shared(), so they share the controllers' state rather than keeping any of their own.
 */
#include "app/Features.h"

#include "core/Log.h"
#include "platform/Platform.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/cursor/CursorOverlayController.h"
#include "ui/keystrokes/KeystrokeHUD.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/timer/PresentationTimer.h"
#include "ui/toast/Toast.h"
#include "ui/zoom/ZoomController.h"

namespace scrivio::Features {

namespace {

// How long each feedback toast stays up, in seconds.
constexpr double kToastSeconds = 1.4;

void spotlightNeedsCompositor()
{
    Toast::show(QStringLiteral("Spotlight needs a compositing manager"), Toast::warningSymbol, kToastSeconds);
}

} // namespace

void perform(HotKeyAction action)
{
    Log::info(QStringLiteral("action ") + rawValue(action));
    AnnotateController& annotate = AnnotateController::shared();
    switch (action) {
    // Annotate toggles the overlay itself; the board actions instead switch the board through
    // toggleBoard.
    case HotKeyAction::annotate:
        if (annotate.isActive())
            annotate.hide();
        else
            annotate.show();
        break;
    case HotKeyAction::whiteboard:
        annotate.toggleBoard(Board::white);
        break;
    case HotKeyAction::blackboard:
        annotate.toggleBoard(Board::black);
        break;
    case HotKeyAction::clearAnnotations:
        annotate.clearAll();
        break;
    case HotKeyAction::screenshot:
        annotate.captureScreenshot(false);
        break;
    case HotKeyAction::highlight: {
        CursorOverlayController& cursor = CursorOverlayController::shared();
        // The toast reads the state back after the change, so it names the new one: off becomes on
        // with "Cursor highlighted".
        cursor.setHighlightOn(!cursor.highlightOn());
        Toast::show(cursor.highlightOn() ? QStringLiteral("Cursor highlighted") : QStringLiteral("Highlight off"),
                    QStringLiteral("circle.circle"), kToastSeconds);
        break;
    }
    case HotKeyAction::spotlight: {
        CursorOverlayController& cursor = CursorOverlayController::shared();
        // Dimming live content needs a compositor to blend it; without one the whole display would
        // turn black.
        if (!cursor.spotlightOn() && !Platform::instance().windows().hasCompositor()) {
            spotlightNeedsCompositor();
            break;
        }
        // Turning the spotlight off skips the compositor check, since only switching it on is
        // refused.
        cursor.setSpotlightOn(!cursor.spotlightOn());
        Toast::show(cursor.spotlightOn() ? QStringLiteral("Spotlight on") : QStringLiteral("Spotlight off"),
                    QStringLiteral("flashlight.on.fill"), kToastSeconds);
        break;
    }
    case HotKeyAction::keystrokes: {
        KeystrokeHUD& keystrokes = KeystrokeHUD::shared();
        keystrokes.setEnabled(!keystrokes.isEnabled());
        break;
    }
    case HotKeyAction::timer: {
        PresentationTimer& timer = PresentationTimer::shared();
        timer.setVisible(!timer.isVisible());
        break;
    }
    case HotKeyAction::zoom:
        ZoomController::shared().toggle(false);
        break;
    case HotKeyAction::zoomFullScreen:
        ZoomController::shared().toggle(true);
        break;
    }
}

bool isOn(HotKeyAction action)
{
    const AnnotateController& annotate = AnnotateController::shared();
    switch (action) {
    case HotKeyAction::annotate:
        return annotate.isActive();
    case HotKeyAction::whiteboard:
        // A board counts as on only while annotation runs with that board; a white board kept
        // while annotation is hidden reads as off.
        return annotate.isActive() && AnnotateController::shared().state().board() == Board::white;
    case HotKeyAction::blackboard:
        return annotate.isActive() && AnnotateController::shared().state().board() == Board::black;
    case HotKeyAction::highlight:
        return CursorOverlayController::shared().highlightOn();
    case HotKeyAction::spotlight:
        return CursorOverlayController::shared().spotlightOn();
    case HotKeyAction::keystrokes:
        return KeystrokeHUD::shared().isEnabled();
    case HotKeyAction::timer:
        return PresentationTimer::shared().isVisible();
    case HotKeyAction::zoom:
        // Both zoom actions share one controller and are told apart by isFullScreen, so at most
        // one of them reads as on.
        return ZoomController::shared().isActive() && !ZoomController::shared().isFullScreen();
    case HotKeyAction::zoomFullScreen:
        return ZoomController::shared().isActive() && ZoomController::shared().isFullScreen();
    case HotKeyAction::clearAnnotations:
    case HotKeyAction::screenshot:
        return false; // one-shot actions
    }
    // Reached only for a value outside the listed cases.
    return false;
}

void compositorChanged(bool running)
{
    // Shown overlays chose their shapes, opaque rings or still pictures for whether a compositor
    // blends: each is made again for what runs now.
    OverlayPanel::reapplyVisibleShapes();
    // When the compositor went away, a lit spotlight is switched off with a toast saying why; it
    // is never switched on here.
    CursorOverlayController& cursor = CursorOverlayController::shared();
    if (!running && cursor.spotlightOn()) {
        cursor.setSpotlightOn(false);
        spotlightNeedsCompositor();
    }
    // Rebuilt after the spotlight change so the new windows match its final state.
    cursor.rebuildWindows();
    AnnotateController::shared().compositorChanged();
    ZoomController::shared().compositorChanged();
}

} // namespace scrivio::Features
