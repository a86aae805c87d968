#include "app/Features.h"

#include "core/Log.h"
#include "ui/annotate/AnnotateController.h"

namespace scrivio::Features {

void perform(HotKeyAction action)
{
    Log::info(QStringLiteral("action ") + rawValue(action));
    AnnotateController& annotate = AnnotateController::shared();
    switch (action) {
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
    case HotKeyAction::highlight:
    case HotKeyAction::spotlight:
    case HotKeyAction::zoom:
    case HotKeyAction::zoomFullScreen:
    case HotKeyAction::keystrokes:
    case HotKeyAction::timer:
        // Each feature's controller takes its action here as the feature is built.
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
        return annotate.isActive() && AnnotateController::shared().state().board() == Board::white;
    case HotKeyAction::blackboard:
        return annotate.isActive() && AnnotateController::shared().state().board() == Board::black;
    case HotKeyAction::clearAnnotations:
    case HotKeyAction::screenshot:
        return false; // one-shot actions
    default:
        // A feature reports its state here once its controller exists.
        return false;
    }
}

} // namespace scrivio::Features
