/*
 * Checks how key presses become the text of the keystroke bubble. keystrokePath sorts each
 * KeyPress into shortcut, text or ignored for a KeystrokeMode. KeystrokeText builds on that: it
 * keeps either a run of typed text or up to three recent shortcuts separated by two spaces, and
 * each kind replaces the other. KeystrokePlacement turns a stored position name, the visible frame
 * and the bubble size into the bubble's frame. One test installs a KeyNames layout provider to
 * show that shortcuts are spelled in the current layout, and it clears the provider when done.
 */
#include "core/hotkeys/KeyCombo.h"
#include "core/hotkeys/KeyNames.h"
#include "core/keystrokes/KeystrokePlacement.h"
#include "core/keystrokes/KeystrokeText.h"

#include <QHash>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Short aliases of the ModifierMask bits, named as the display spells them, so rows read like
// their expected text.
constexpr quint32 ctrl = ModifierMask::control;
constexpr quint32 alt = ModifierMask::option;
constexpr quint32 shift = ModifierMask::shift;
constexpr quint32 meta = ModifierMask::command;

// Key codes (US-layout positions).
constexpr quint32 kA = 0, kS = 1, kH = 4, kZ = 6, kX = 7, kC = 8, kV = 9, kY = 16, kI = 34, kL = 37, kE = 14, kO = 31;
constexpr quint32 k1 = 18, k2 = 19, k3 = 20, k4 = 21;
// Keypad Enter is a key of its own (76), apart from Return (36).
constexpr quint32 kReturn = 36, kTab = 48, kSpace = 49, kEsc = 53, kKeypadEnter = 76;
constexpr quint32 kF5 = 96, kF12 = 111, kLeft = 123, kRight = 124;
// The codes of the modifier keys themselves. They arrive with their own modifier bit already set,
// as the rows below pass them.
constexpr quint32 kCtrlKey = 59, kRightCtrlKey = 62, kShiftKey = 56, kSuperKey = 55, kCapsLock = 57;
// Used as "a key without a code"; even with Ctrl held it must be ignored.
constexpr quint32 kUnnamed = 0xFFFF;

// A KeyPress of key code, modifier mask, the characters typed and whether it is an auto-repeat.
// Keys that type nothing keep the empty default.
KeyPress key(quint32 code, quint32 modifiers = 0, const char* characters = "", bool repeat = false)
{
    return {code, modifiers, QString::fromUtf8(characters), repeat};
}

// Typing plain text: each letter's key with the character it types.
QList<KeyPress> typed(const char* text)
{
    // Letters missing from this table fall back to kA's code but keep their own character, and the
    // character is what the text shows.
    static const QHash<QChar, quint32> codes = {{u'h', kH}, {u'e', kE}, {u'l', kL}, {u'o', kO},
                                                {u'i', kI}, {u'x', kX}, {u'a', kA}, {u's', kS}};
    QList<KeyPress> keys;
    for (const QChar c : QString::fromUtf8(text))
        keys.append(KeyPress{codes.value(c, kA), 0, QString(c), false});
    return keys;
}

TEST(KeystrokePathTest, EveryRowOfTheTableInBothModes)
{
    using enum KeystrokePath;
    // Each row gives a press's path in both modes. Any modifier other than Shift makes a shortcut.
    // Shift with a printable key is text in all mode and ignored in shortcutsOnly. Special keys
    // are shortcuts in all mode, but in shortcutsOnly only Esc and the F keys are.
    const struct {
        KeyPress key;
        KeystrokePath all;
        KeystrokePath shortcutsOnly;
        const char* what;
    } rows[] = {
        // A combination is a shortcut whatever the key.
        {key(kC, ctrl, "\x03"), shortcut, shortcut, "Ctrl+C"},
        {key(kTab, alt), shortcut, shortcut, "Alt+Tab"},
        {key(k4, meta | shift, "$"), shortcut, shortcut, "Meta+Shift+4"},
        {key(kReturn, ctrl), shortcut, shortcut, "Ctrl+Return"},
        {key(kF5, alt), shortcut, shortcut, "Alt+F5"},
        // Shift alone makes no combination.
        {key(kA, shift, "A"), text, ignored, "Shift+A"},
        {key(kF5, shift), shortcut, shortcut, "Shift+F5"},
        {key(kReturn, shift), shortcut, ignored, "Shift+Return"},
        // Special keys: all of them named in "all", only Esc and the F-keys without it.
        {key(kEsc, 0, "\x1b"), shortcut, shortcut, "Esc"},
        {key(kF5), shortcut, shortcut, "F5"},
        {key(kF12), shortcut, shortcut, "F12"},
        {key(kReturn, 0, "\r"), shortcut, ignored, "Return"},
        {key(kSpace, 0, " "), shortcut, ignored, "Space"},
        {key(kLeft), shortcut, ignored, "Left"},
        {key(kKeypadEnter, 0, "\r"), shortcut, ignored, "keypad Enter"},
        // Anything else is text, or nothing.
        {key(kA, 0, "a"), text, ignored, "a"},
        {key(k1, 0, "1"), text, ignored, "1"},
        // A modifier going down is part of the combination it starts, not a key of its own.
        {key(kCtrlKey, ctrl), ignored, ignored, "Ctrl alone"},
        {key(kRightCtrlKey, ctrl), ignored, ignored, "Right Ctrl alone"},
        {key(kShiftKey, shift), ignored, ignored, "Shift alone"},
        {key(kSuperKey, meta), ignored, ignored, "Super alone"},
        {key(kCapsLock), ignored, ignored, "Caps Lock"},
        {key(kUnnamed, ctrl), ignored, ignored, "a key without a code"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(keystrokePath(row.key, KeystrokeMode::all), row.all) << row.what;
        EXPECT_EQ(keystrokePath(row.key, KeystrokeMode::shortcutsOnly), row.shortcutsOnly) << row.what;
    }
}

TEST(KeystrokeTextTest, SequencesOfKeysGiveTheBubblesText)
{
    // Examples from the rows: Ctrl+C, Ctrl+V, Ctrl+A, Ctrl+S keeps the last three. Ctrl+Z three
    // times shows once, because only a repeat of the newest shortcut is dropped. "a" then Ctrl+1
    // to Ctrl+4 starts the shortcut list empty and ends with Ctrl+2 to Ctrl+4. An auto-repeat
    // press shows that key alone.
    const struct {
        KeystrokeMode mode;
        QList<KeyPress> keys;
        const char* shown;
        const char* what;
    } rows[] = {
        {KeystrokeMode::shortcutsOnly, typed("hello"), "", "text shows nothing by default"},
        {KeystrokeMode::shortcutsOnly, typed("hello") + QList{key(kC, ctrl), key(kV, ctrl)}, "Ctrl+C  Ctrl+V",
         "two shortcuts side by side"},
        {KeystrokeMode::shortcutsOnly,
         {key(kC, ctrl), key(kV, ctrl), key(kA, ctrl), key(kS, ctrl)},
         "Ctrl+V  Ctrl+A  Ctrl+S",
         "the last three"},
        {KeystrokeMode::shortcutsOnly,
         {key(kC, ctrl), key(kV, ctrl), key(kC, ctrl)},
         "Ctrl+C  Ctrl+V  Ctrl+C",
         "only a repeat of the last one is dropped"},
        {KeystrokeMode::shortcutsOnly, {key(kZ, ctrl), key(kZ, ctrl), key(kZ, ctrl)}, "Ctrl+Z", "shown once"},
        {KeystrokeMode::shortcutsOnly, {key(kEsc)}, "Esc", "Esc alone"},
        {KeystrokeMode::shortcutsOnly, {key(kF5)}, "F5", "F5 alone"},
        {KeystrokeMode::shortcutsOnly, {key(kReturn, 0, "\r")}, "", "Return alone"},
        {KeystrokeMode::shortcutsOnly, {key(k4, meta | shift, "$")}, "Meta+Shift+4", "as Linux writes it"},
        {KeystrokeMode::shortcutsOnly,
         {key(kEsc), key(kCtrlKey, ctrl), key(kC, ctrl)},
         "Esc  Ctrl+C",
         "holding Ctrl adds nothing of its own"},
        {KeystrokeMode::all, typed("hi"), "hi", "text in all mode"},
        {KeystrokeMode::all, typed("hi") + QList{key(kS, ctrl)}, "Ctrl+S", "text gives way to a shortcut"},
        {KeystrokeMode::all, typed("hi") + QList{key(kS, ctrl)} + typed("x"), "x", "and a shortcut to text"},
        {KeystrokeMode::all, {key(kSpace, 0, " ")}, "Space", "Space is named, not typed"},
        {KeystrokeMode::all, typed("hi") + QList{key(kSpace, 0, " ")}, "Space", "even after text"},
        {KeystrokeMode::all, {key(kA, shift, "A"), key(kS, shift, "S")}, "AS", "Shift types capitals into the text"},
        {KeystrokeMode::all, typed("a") + QList{key(k1, ctrl), key(k2, ctrl), key(k3, ctrl), key(k4, ctrl)},
         "Ctrl+2  Ctrl+3  Ctrl+4", "shortcuts after text start from none"},
        // A held key: its first press, then repeats.
        {KeystrokeMode::all,
         {key(kRight), key(kRight, 0, "", true), key(kRight, 0, "", true)},
         "→",
         "an arrow held keeps one arrow"},
        {KeystrokeMode::all,
         {key(kC, ctrl), key(kRight), key(kRight, 0, "", true)},
         "→",
         "a repeat starts the row afresh"},
        {KeystrokeMode::shortcutsOnly,
         {key(kC, ctrl), key(kV, ctrl), key(kV, ctrl, "", true)},
         "Ctrl+V",
         "also for a held shortcut"},
    };
    for (const auto& row : rows) {
        // A fresh KeystrokeText for each row, so rows cannot affect one another.
        KeystrokeText content;
        bool shown = false;
        for (const KeyPress& k : row.keys)
            shown = content.handle(k, row.mode) || shown;
        EXPECT_EQ(content.text().toStdString(), row.shown) << row.what;
        // handle must have reported a change at some point exactly when the expected text is
        // non-empty.
        EXPECT_EQ(shown, *row.shown != 0) << row.what;
    }
}

TEST(KeystrokeTextTest, AnIgnoredKeyChangesNothing)
{
    KeystrokeText content;
    // The shortcut must be shown first, so the test has a state to check against.
    ASSERT_TRUE(content.handle(key(kC, ctrl), KeystrokeMode::shortcutsOnly));
    // In shortcutsOnly a plain letter is ignored: handle reports no change and the earlier
    // shortcut stays.
    EXPECT_FALSE(content.handle(key(kA, 0, "a"), KeystrokeMode::shortcutsOnly));
    EXPECT_EQ(content.text(), QStringLiteral("Ctrl+C"));
    EXPECT_FALSE(content.lastWasText());
}

TEST(KeystrokeTextTest, ClearingEmptiesTheBubbleButRemembersWhetherTextCameLast)
{
    KeystrokeText content;
    for (const KeyPress& k : typed("hi"))
        content.handle(k, KeystrokeMode::all);
    // Clearing empties the text but keeps the record that text came last, so the next letter is
    // added as text.
    content.clear();
    EXPECT_TRUE(content.text().isEmpty());
    EXPECT_TRUE(content.lastWasText());
    content.handle(typed("x").first(), KeystrokeMode::all);
    EXPECT_EQ(content.text(), QStringLiteral("x"));

    content.handle(key(kC, ctrl), KeystrokeMode::all);
    // Clearing also drops the stored shortcuts, so the next one shows alone and does not join
    // Ctrl+C.
    content.clear();
    EXPECT_TRUE(content.shortcuts().isEmpty());
    content.handle(key(kV, ctrl), KeystrokeMode::all);
    EXPECT_EQ(content.text(), QStringLiteral("Ctrl+V")) << "the shortcuts went with the bubble";
}

TEST(KeystrokeTextTest, LongTextKeepsItsLast23CharactersAfterAnEllipsis)
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // letters(n) gives n keys, each typing the next character of the alphabet string.
    const auto letters = [&](int n) {
        QStringList keys;
        for (int i = 0; i < n; ++i)
            keys << alphabet.mid(i, 1);
        return keys;
    };
    const auto times = [](const QString& character, int n) { return QStringList(n, character); };
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the basic plane: two UTF-16 units
    const QString accented = QStringLiteral("e\u0301");         // e and a combining accent: one character
    // Up to 24 characters are shown whole. From 25 on, the bubble shows an ellipsis and the last
    // 23. Counting is by visible character: the two-unit grin and e with its combining accent each
    // count as one. For example, letters(30) keeps characters 7 to 29.
    const struct {
        QStringList keys; // what each key typed
        QString shown;
    } rows[] = {
        {letters(23), alphabet.left(23)},
        {letters(24), alphabet.left(24)},
        {letters(25), u'…' + alphabet.mid(2, 23)},
        {letters(30), u'…' + alphabet.mid(7, 23)},
        {times(grin, 30), u'…' + grin.repeated(23)},
        {times(accented, 25), u'…' + accented.repeated(23)},
        // One key may type several characters (a compose sequence, an input method).
        {{alphabet.left(20), alphabet.mid(20, 10)}, u'…' + alphabet.mid(7, 23)},
    };
    for (const auto& row : rows) {
        KeystrokeText content;
        for (const QString& characters : row.keys)
            content.handle({kA, 0, characters, false}, KeystrokeMode::all);
        EXPECT_EQ(content.text(), row.shown) << row.keys.join(QString()).toStdString();
    }
}

TEST(KeystrokeTextTest, KeysAreNamedInTheCurrentLayout)
{
    // A German keyboard types z where the US one types y.
    KeyNames::setLayoutProvider([](quint16 code) -> std::optional<QString> {
        if (code == kY)
            return QStringLiteral("z");
        if (code == kZ)
            return QStringLiteral("y");
        return KeyNames::usLayoutCharacter(code);
    });
    KeystrokeText content;
    content.handle(key(kY, ctrl), KeystrokeMode::shortcutsOnly);
    content.handle(key(kZ, ctrl | shift), KeystrokeMode::shortcutsOnly);
    // The key at kY is named Z and the key at kZ is named Y, with Shift placed in its usual order.
    EXPECT_EQ(content.text(), QStringLiteral("Ctrl+Z  Ctrl+Shift+Y"));
    KeyNames::setLayoutProvider({});
}

TEST(KeystrokePlacementTest, FortyPointsInFromTheVisibleFramesEdges)
{
    // A display right of the primary one, with a 30-point panel along its bottom.
    const QRectF visible(1920, 30, 1920, 1050);
    const QSizeF size(200, 60);
    const struct {
        const char* stored;
        QRectF frame;
    } rows[] = {
        {"bottomCenter", {2880 - 100, 70, 200, 60}}, {"bottomLeft", {1960, 70, 200, 60}},
        {"bottomRight", {3840 - 240, 70, 200, 60}},  {"topCenter", {2880 - 100, 1080 - 60 - 40, 200, 60}},
        {"middle", {2880 - 100, 70, 200, 60}},       {"", {2880 - 100, 70, 200, 60}},
    };
    for (const auto& row : rows) {
        // Names it does not know, such as "middle" and the empty string, give the same frame as
        // bottomCenter.
        const KeystrokePosition position = KeystrokePlacement::position(QString::fromLatin1(row.stored));
        EXPECT_EQ(KeystrokePlacement::frame(position, visible, size), row.frame) << row.stored;
    }
}

} // namespace
} // namespace scrivio
