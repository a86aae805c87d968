#pragma once

#include "core/EnumTable.h"
#include "core/hotkeys/KeyCombo.h"

namespace scrivio {

// The eleven user actions, in hot-key number order. The raw value names the action in URLs, in the
// log and in the "hotkey." settings keys.
enum class HotKeyAction {
    annotate,
    highlight,
    spotlight,
    zoom,
    zoomFullScreen,
    keystrokes,
    timer,
    whiteboard,
    blackboard,
    clearAnnotations,
    screenshot,
};

template <> std::span<const EnumCase<HotKeyAction>> enumCases();

// The settings key of an action's stored shortcut.
QString hotKeyPrefsKey(HotKeyAction action);

namespace HotKeyActions {

// The symbol name shown beside the action in menus and the shortcuts list.
QString symbol(HotKeyAction action);
// Ctrl+Alt and a letter (⌃⌥), used while nothing is stored for the action.
KeyCombo defaultCombo(HotKeyAction action);

} // namespace HotKeyActions
} // namespace scrivio
