#pragma once

#include "core/settings/SettingEnums.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace scrivio {

// One key going down, as the keystroke display sees it: the program's key code, the modifier keys
// held (a ModifierMask), what the key types with them, and whether the key was down already.
struct KeyPress {
    quint32 keyCode = 0;
    quint32 modifiers = 0;
    QString characters;
    bool isRepeat = false;
};

// Where a key goes: named in the row of shortcuts, typed into the text, or nowhere.
enum class KeystrokePath { shortcut, text, ignored };

// The path table. A combination holds Ctrl, Alt or Super (Shift alone does not count). The
// modifier keys themselves, and keys the program has no code for, are no keys of their own here:
// they show as part of the combination they make.
KeystrokePath keystrokePath(const KeyPress& key, KeystrokeMode mode);

// What the keystroke bubble shows, and how each key changes it: the last three shortcuts side by
// side, or the text typed since the last shortcut, cut to its last characters.
class KeystrokeText {
public:
    static constexpr int kMaxShortcuts = 3;
    static constexpr int kMaxTextLength = 24;

    // Applies the key; true when the bubble should show (the key took a path other than ignored).
    bool handle(const KeyPress& key, KeystrokeMode mode);
    // The bubble went: nothing is shown any more, but the next key still knows whether the last
    // one was text.
    void clear();

    QString text() const { return m_text; }
    QStringList shortcuts() const { return m_shortcuts; }
    bool lastWasText() const { return m_lastWasText; }

    // The combination as Linux writes it ("Ctrl+C", "Meta+Shift+4").
    static QString shortcutName(const KeyPress& key);
    // The last kMaxTextLength characters (as the reader counts them, so an emoji or an accented
    // letter is one), the first of them replaced by "…", when the text is longer.
    static QString shortened(const QString& text);

private:
    void addShortcut(const KeyPress& key);
    void addText(const KeyPress& key);

    QString m_text;
    QStringList m_shortcuts;
    bool m_lastWasText = false;
};

} // namespace scrivio
