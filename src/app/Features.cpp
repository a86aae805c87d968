#include "Features.h"

#include "Log.h"

namespace scrivio::Features {

void perform(HotKeyAction action)
{
    Log::info(QStringLiteral("action ") + rawValue(action));
    switch (action) {
    case HotKeyAction::annotate:
    case HotKeyAction::highlight:
    case HotKeyAction::spotlight:
    case HotKeyAction::zoom:
    case HotKeyAction::zoomFullScreen:
    case HotKeyAction::keystrokes:
    case HotKeyAction::timer:
    case HotKeyAction::whiteboard:
    case HotKeyAction::blackboard:
    case HotKeyAction::clearAnnotations:
    case HotKeyAction::screenshot:
        // Each feature's controller takes its action here as the feature is built.
        break;
    }
}

bool isOn(HotKeyAction action)
{
    switch (action) {
    case HotKeyAction::clearAnnotations:
    case HotKeyAction::screenshot:
        return false; // one-shot actions
    default:
        // A feature reports its state here once its controller exists.
        return false;
    }
}

} // namespace scrivio::Features
