/*
 * Decides, one key press at a time, what the shortcut recorder does. keyPressed maps the key and
 * the held modifiers to a Step, and physicalModifiers converts Qt's modifier flags into the stored
 * mask that keyPressed expects.
 */
#include "core/settings/ShortcutRecording.h"

#include "core/hotkeys/KeyCodes.h"
#include "core/hotkeys/KeyNames.h"

namespace scrivio::ShortcutRecording {
namespace {

// A key counts as a function key when its special-key name starts with 'F'. A code missing from
// that list is not one.
bool isFunctionKey(quint32 keyCode)
{
    for (const KeyNames::SpecialKey& key : KeyNames::special())
        if (key.keyCode == keyCode)
            return key.name[0] == u'F';
    return false;
}

} // namespace

Outcome keyPressed(std::optional<quint32> pressed, quint32 modifiers)
{
    if (!pressed)
        return {Step::refuse, {}};
    const quint32 keyCode = *pressed;
    if (keyCode == KeyCodes::kEscape)
        return {Step::cancel, {}};
    if (keyCode == KeyCodes::kDelete)
        return {Step::remove, {}};
    if (KeyCodes::isModifier(keyCode))
        return {Step::ignore, {}};
    constexpr quint32 known =
        ModifierMask::command | ModifierMask::shift | ModifierMask::option | ModifierMask::control;
    // Bits outside the four known modifiers are dropped. A plain letter sent with only unknown
    // bits therefore still has modifiers equal to 0 and is refused.
    modifiers &= known;
    if (modifiers != 0 || isFunctionKey(keyCode))
        return {Step::store, KeyCombo{keyCode, modifiers}};
    return {Step::refuse, {}};
}

quint32 physicalModifiers(Qt::KeyboardModifiers held)
{
    quint32 mask = 0;
    if (held.testFlag(Qt::MetaModifier))
        mask |= ModifierMask::command;
    if (held.testFlag(Qt::ShiftModifier))
        mask |= ModifierMask::shift;
    if (held.testFlag(Qt::AltModifier))
        mask |= ModifierMask::option;
    if (held.testFlag(Qt::ControlModifier))
        mask |= ModifierMask::control;
    return mask;
}

} // namespace scrivio::ShortcutRecording
