/*
 * Stands in for hot keys and the keyboard layout: the grabber keeps grabs as an id-to-combination
 * map and emits pressed for a combination only when some id holds it, and the layout starts from
 * the US characters of codes below 128.
 */
#include "platform/fake/FakeHotKeys.h"

#include "core/hotkeys/KeyNames.h"

namespace scrivio {

FakeHotKeyGrabber::FakeHotKeyGrabber(QObject* parent) : HotKeyGrabber(parent) {}

bool FakeHotKeyGrabber::grab(int id, quint32 keyCode, quint32 modifiers)
{
    // The id's old grab goes first, so grabbing an id again with its own combination succeeds, and
    // a refused grab leaves the id with none.
    m_grabs.remove(id);
    const KeyCombo combo{keyCode, modifiers};
    if (m_heldElsewhere.contains(combo) || idOf(combo))
        return false;
    m_grabs.insert(id, combo);
    return true;
}

void FakeHotKeyGrabber::ungrabAll()
{
    m_grabs.clear();
}

bool FakeHotKeyGrabber::press(const KeyCombo& combo)
{
    const auto id = idOf(combo);
    if (!id)
        return false;
    Q_EMIT pressed(*id);
    return true;
}

std::optional<int> FakeHotKeyGrabber::idOf(const KeyCombo& combo) const
{
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
        if (it.value() == combo)
            return it.key();
    return std::nullopt;
}

FakeKeyboardLayout::FakeKeyboardLayout()
{
    for (quint16 keyCode = 0; keyCode < 128; ++keyCode)
        if (const auto character = KeyNames::usLayoutCharacter(keyCode))
            m_characters.insert(keyCode, *character);
}

std::optional<QString> FakeKeyboardLayout::character(quint16 keyCode) const
{
    const auto it = m_characters.constFind(keyCode);
    if (it == m_characters.cend())
        return std::nullopt;
    return *it;
}

} // namespace scrivio
