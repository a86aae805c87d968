/*
 * Gives HotKeyAction its table of raw names, in the enum's own order, and builds the settings key
 * of each action's shortcut from its raw name.
 */
#include "HotKeyAction.h"

namespace scrivio {

template <> std::span<const EnumCase<HotKeyAction>> enumCases()
{
    static const EnumCase<HotKeyAction> cases[] = {
        {HotKeyAction::annotate, u"annotate"},
        {HotKeyAction::highlight, u"highlight"},
        {HotKeyAction::spotlight, u"spotlight"},
        {HotKeyAction::zoom, u"zoom"},
        {HotKeyAction::zoomFullScreen, u"zoomFullScreen"},
        {HotKeyAction::keystrokes, u"keystrokes"},
        {HotKeyAction::timer, u"timer"},
        {HotKeyAction::whiteboard, u"whiteboard"},
        {HotKeyAction::blackboard, u"blackboard"},
        {HotKeyAction::clearAnnotations, u"clearAnnotations"},
        {HotKeyAction::screenshot, u"screenshot"},
    };
    return cases;
}

QString hotKeyPrefsKey(HotKeyAction action)
{
    // For example the timer action, raw name "timer", is stored under "hotkey.timer".
    return QStringLiteral("hotkey.") + rawValue(action);
}

} // namespace scrivio
