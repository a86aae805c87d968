/*
 * Decides for each key press whether it is named as a shortcut, typed as text or ignored, and
 * keeps what the bubble shows. handle asks keystrokePath for the path and then calls addShortcut
 * or addText, which share m_text, m_shortcuts and m_lastWasText. Going from text to a shortcut, or
 * from a shortcut to text, drops what was shown before. shortened cuts typed text only at grapheme
 * boundaries.
 */
#include "core/keystrokes/KeystrokeText.h"

#include "core/hotkeys/KeyCodes.h"
#include "core/hotkeys/KeyCombo.h"
#include "core/hotkeys/KeyNames.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace scrivio {

namespace {

// A key reported with this code takes the ignored path, just like a modifier key.
constexpr quint32 kUnnamedKey = 0xFFFF;
// Shift is left out, so Shift with a letter still takes the text path in all mode.
constexpr quint32 kCombinationModifiers = ModifierMask::control | ModifierMask::option | ModifierMask::command;

const KeyNames::SpecialKey* specialKey(quint32 keyCode)
{
    const auto keys = KeyNames::special();
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [keyCode](const KeyNames::SpecialKey& k) { return k.keyCode == keyCode; });
    return found == keys.end() ? nullptr : &*found;
}

} // namespace

KeystrokePath keystrokePath(const KeyPress& key, KeystrokeMode mode)
{
    if (KeyCodes::isModifier(key.keyCode) || key.keyCode == kUnnamedKey)
        return KeystrokePath::ignored;
    const bool combination = key.modifiers & kCombinationModifiers;
    const KeyNames::SpecialKey* special = specialKey(key.keyCode);
    if (mode == KeystrokeMode::all) {
        if (combination || special)
            return KeystrokePath::shortcut;
        return KeystrokePath::text;
    }
    if (combination)
        return KeystrokePath::shortcut;
    // In shortcutsOnly mode a special key counts only when its name starts with F; the other
    // special keys are ignored there.
    const bool functionKey = special && special->name[0] == u'F';
    if (key.keyCode == KeyCodes::kEscape || functionKey)
        return KeystrokePath::shortcut;
    return KeystrokePath::ignored;
}

bool KeystrokeText::handle(const KeyPress& key, KeystrokeMode mode)
{
    switch (keystrokePath(key, mode)) {
    case KeystrokePath::shortcut:
        addShortcut(key);
        return true;
    case KeystrokePath::text:
        addText(key);
        return true;
    case KeystrokePath::ignored:
        break;
    }
    return false;
}

void KeystrokeText::addShortcut(const KeyPress& key)
{
    const QString name = shortcutName(key);
    // A held key starts a fresh row, so that it shows once however long it is held.
    if (m_lastWasText || key.isRepeat)
        m_shortcuts.clear();
    // The same name twice in a row is kept once; e.g. Ctrl+C pressed twice shows a single Ctrl+C.
    if (m_shortcuts.isEmpty() || m_shortcuts.last() != name)
        m_shortcuts.append(name);
    // The oldest name goes first: a fourth distinct shortcut leaves the last three.
    while (m_shortcuts.size() > kMaxShortcuts)
        m_shortcuts.removeFirst();
    m_text = m_shortcuts.join(QStringLiteral("  "));
    m_lastWasText = false;
}

void KeystrokeText::addText(const KeyPress& key)
{
    // The first text key after a shortcut starts the text from empty and drops the shortcut row.
    if (!m_lastWasText) {
        m_text.clear();
        m_shortcuts.clear();
    }
    m_text = shortened(m_text + key.characters);
    m_lastWasText = true;
}

void KeystrokeText::clear()
{
    m_text.clear();
    m_shortcuts.clear();
}

QString KeystrokeText::shortcutName(const KeyPress& key)
{
    return KeyCombo{key.keyCode, key.modifiers}.display();
}

QString KeystrokeText::shortened(const QString& text)
{
    // Where each character begins, so that a cut never splits one.
    std::vector<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 past the end, which ends the loop; each value pushed is where one
    // grapheme starts.
    for (qsizetype at = 0; at >= 0 && at < text.size(); at = finder.toNextBoundary())
        starts.push_back(at);
    if (starts.size() <= static_cast<size_t>(kMaxTextLength))
        return text;
    // Keeps the last kMaxTextLength - 1 graphemes so that with the ellipsis the result has
    // kMaxTextLength; e.g. 30 graphemes keep starts[7] onward, 23 of them, plus "…".
    const qsizetype keepFrom = starts[starts.size() - (kMaxTextLength - 1)];
    return u'…' + text.mid(keepFrom);
}

} // namespace scrivio
