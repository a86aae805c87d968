/*
 * Gives each hot-key action its raw name and label for the enum table, builds its settings key
 * from the raw name, and looks up its symbol and default key code in a separate table. Every
 * default shortcut is that key code with Ctrl and Alt held.
 */
#include "core/hotkeys/HotKeyAction.h"

namespace scrivio {

// The settings key is built from the middle string, so changing it makes a shortcut stored under
// the old key unreachable.
template <> std::span<const EnumCase<HotKeyAction>> enumCases()
{
    static const EnumCase<HotKeyAction> cases[] = {
        {HotKeyAction::annotate, u"annotate", u"Annotate screen"},
        {HotKeyAction::highlight, u"highlight", u"Highlight cursor"},
        {HotKeyAction::spotlight, u"spotlight", u"Cursor spotlight"},
        {HotKeyAction::zoom, u"zoom", u"Cursor magnifier"},
        {HotKeyAction::zoomFullScreen, u"zoomFullScreen", u"Full-screen zoom"},
        {HotKeyAction::keystrokes, u"keystrokes", u"Show keystrokes"},
        {HotKeyAction::timer, u"timer", u"Presentation timer"},
        {HotKeyAction::whiteboard, u"whiteboard", u"Whiteboard"},
        {HotKeyAction::blackboard, u"blackboard", u"Blackboard"},
        {HotKeyAction::clearAnnotations, u"clearAnnotations", u"Clear annotations"},
        {HotKeyAction::screenshot, u"screenshot", u"Annotated screenshot → clipboard"},
    };
    return cases;
}

QString hotKeyPrefsKey(HotKeyAction action)
{
    // For example, the zoom action is stored under "hotkey.zoom".
    return QStringLiteral("hotkey.") + rawValue(action);
}

namespace HotKeyActions {
namespace {

struct Presentation {
    HotKeyAction action;
    const char16_t* symbol;
    quint32 defaultKeyCode;
};

// The key codes are the program's positional codes, not characters. Keep one row per action,
// because the lookup stops at the first match.
constexpr Presentation presentations[] = {
    {HotKeyAction::annotate, u"pencil.tip.crop.circle", 0},
    {HotKeyAction::highlight, u"circle.circle", 4},
    {HotKeyAction::spotlight, u"flashlight.on.fill", 1},
    {HotKeyAction::zoom, u"plus.magnifyingglass", 6},
    {HotKeyAction::zoomFullScreen, u"arrow.up.left.and.arrow.down.right", 3},
    {HotKeyAction::keystrokes, u"keyboard", 40},
    {HotKeyAction::timer, u"timer", 46},
    {HotKeyAction::whiteboard, u"rectangle.fill", 13},
    {HotKeyAction::blackboard, u"rectangle.inset.filled", 11},
    {HotKeyAction::clearAnnotations, u"trash", 7},
    {HotKeyAction::screenshot, u"camera.viewfinder", 35},
};

const Presentation& presentation(HotKeyAction action)
{
    for (const auto& p : presentations)
        if (p.action == action)
            return p;
    // An action missing from the table falls back to the first row instead of failing.
    return presentations[0];
}

} // namespace

QString symbol(HotKeyAction action)
{
    return QString::fromUtf16(presentation(action).symbol);
}

KeyCombo defaultCombo(HotKeyAction action)
{
    // Every default uses the same mask, 0x1800; only the key code differs.
    return {presentation(action).defaultKeyCode, ModifierMask::control | ModifierMask::option};
}

} // namespace HotKeyActions
} // namespace scrivio
