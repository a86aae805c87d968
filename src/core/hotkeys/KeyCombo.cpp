/*
 * Handles two things for shortcuts: display turns a stored mask and key code into text, and
 * carbonModifiers turns a set of Modifier flags into that stored mask.
 */
#include "core/hotkeys/KeyCombo.h"

#include "core/hotkeys/KeyNames.h"

namespace scrivio {

QString KeyCombo::display() const
{
    // The keys physically pressed, as Linux desktops write them (Qt's native text): Super is Meta.
    QString text;
    if (modifiers & ModifierMask::command)
        text += u"Meta+";
    if (modifiers & ModifierMask::control)
        text += u"Ctrl+";
    if (modifiers & ModifierMask::option)
        text += u"Alt+";
    if (modifiers & ModifierMask::shift)
        text += u"Shift+";
    // Example: control | option with a key named A gives "Ctrl+Alt+A". A key code with no name
    // ends in "#" and its number.
    return text + KeyNames::name(keyCode);
}

quint32 KeyCombo::carbonModifiers(Modifiers flags)
{
    quint32 mask = 0;
    if (flags.testFlag(Modifier::command))
        mask |= ModifierMask::command;
    if (flags.testFlag(Modifier::shift))
        mask |= ModifierMask::shift;
    if (flags.testFlag(Modifier::option))
        mask |= ModifierMask::option;
    if (flags.testFlag(Modifier::control))
        mask |= ModifierMask::control;
    return mask;
}

} // namespace scrivio
