/*
 * Checks how hot key combinations are named, mapped and stored. KeyCombo::display joins modifier
 * words with a key name from KeyNames. KeyCombo::carbonModifiers turns flags into a bit mask.
 * HotKeyActions gives each action a default combo, and HotKeyStore keeps each action's combo in
 * Prefs as JSON. The KeyNames tests swap in their own layout provider, and their fixture clears it
 * after each test. The HotKeyStore tests use a Prefs fixture whose relaunch re-reads the same
 * config folder, so what was stored must come back while unstored actions fall back to their
 * defaults.
 */
#include "core/hotkeys/HotKeyAction.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/hotkeys/KeyCombo.h"
#include "core/hotkeys/KeyNames.h"
#include "core/settings/Prefs.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>

namespace scrivio {
namespace {

// A ModifierMask value, not a Modifiers flag set; every default combo must carry exactly this
// mask.
constexpr quint32 ctrlAlt = ModifierMask::control | ModifierMask::option;

TEST(KeyComboTest, DisplaysModifierWordsInQtsOrderThenKeyName)
{
    // Each row is a combo of key code and modifier mask with its display text. The words come out
    // as Meta, Ctrl, Alt, Shift, whatever order the mask bits were ORed in, and a combo with no
    // modifiers shows just the key name, for example 49 as "Space".
    const struct {
        KeyCombo combo;
        const char* expected;
    } rows[] = {
        {{0, ctrlAlt}, "Ctrl+Alt+A"},
        {{36, ModifierMask::command | ModifierMask::shift}, "Meta+Shift+↩"},
        {{21, ModifierMask::command | ModifierMask::shift}, "Meta+Shift+4"},
        {{122, ModifierMask::command | ModifierMask::shift | ModifierMask::option | ModifierMask::control},
         "Meta+Ctrl+Alt+Shift+F1"},
        {{49, 0}, "Space"},
        {{27, ModifierMask::option}, "Alt+-"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.combo.display().toStdString(), row.expected);
}

TEST(KeyComboTest, CarbonModifiersMapsOnlyTheFourFlags)
{
    // Each modifier flag maps to one bit of the mask: command 0x0100, shift 0x0200, option 0x0800,
    // control 0x1000. So all four give 0x0100 + 0x0200 + 0x0800 + 0x1000 = 0x1B00.
    const struct {
        Modifiers flags;
        quint32 mask;
    } rows[] = {
        {{}, 0},
        {Modifier::command, 0x0100},
        {Modifier::shift, 0x0200},
        {Modifier::option, 0x0800},
        {Modifier::control, 0x1000},
        {Modifier::control | Modifier::option, 0x1800},
        {Modifier::command | Modifier::shift | Modifier::option | Modifier::control, 0x1B00},
        // Bits outside the four flags never leak into the mask.
        {Modifiers::fromInt(0xF0) | Modifier::shift, 0x0200},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyCombo::carbonModifiers(row.flags), row.mask) << row.flags.toInt();
}

class KeyNamesTest : public ::testing::Test {
protected:
    // Clearing the provider after each test keeps a layout set by one test from changing key names
    // in the next.
    void TearDown() override { KeyNames::setLayoutProvider({}); }
};

TEST_F(KeyNamesTest, SpecialKeysKeepTheirNamesOnAnyLayout)
{
    // With every key claiming to type "x", any name other than "X" must come from the fixed table
    // of special keys and not from the layout.
    KeyNames::setLayoutProvider([](quint16) { return std::optional<QString>(QStringLiteral("x")); });
    const struct {
        quint32 keyCode;
        const char* name;
    } rows[] = {
        {36, "↩"},  {48, "⇥"},  {49, "Space"}, {51, "⌫"},  {117, "⌦"}, {53, "Esc"}, {123, "←"}, {124, "→"},
        {126, "↑"}, {125, "↓"}, {115, "↖"},    {119, "↘"}, {116, "⇞"}, {121, "⇟"},  {76, "⌤"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyNames::name(row.keyCode).toStdString(), row.name) << row.keyCode;

    // F1 to F12 in order; their key codes are not consecutive, for example F5 is 96 and F12 is
    // 111.
    const quint32 functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(KeyNames::name(functionKeys[i]), QStringLiteral("F%1").arg(i + 1));
}

TEST_F(KeyNamesTest, OtherKeysAreNamedByTheLayoutUpperCased)
{
    // With no provider set, code 0 types "a" and its name is that character upper-cased. A
    // character without case, such as "-" for code 27, is kept as it is.
    EXPECT_EQ(KeyNames::layoutCharacter(0), QStringLiteral("a"));
    EXPECT_EQ(KeyNames::name(0), QStringLiteral("A"));
    EXPECT_EQ(KeyNames::name(46), QStringLiteral("M"));
    EXPECT_EQ(KeyNames::name(27), QStringLiteral("-"));
    // A code with no character is named "#" followed by its decimal value.
    EXPECT_EQ(KeyNames::name(93), QStringLiteral("#93"));

    // A French keyboard: the key at A's position types "q"; another key types nothing printable.
    KeyNames::setLayoutProvider([](quint16 keyCode) -> std::optional<QString> {
        // A provider answers nullopt for keys it does not know, and an empty string for keys that
        // type nothing printable.
        if (keyCode == 0)
            return QStringLiteral("q");
        if (keyCode == 12)
            return QString();
        return std::nullopt;
    });
    EXPECT_EQ(KeyNames::name(0), QStringLiteral("Q"));
    // An empty string from the provider counts as no character, so the name falls back to "#12".
    EXPECT_EQ(KeyNames::layoutCharacter(12), std::nullopt);
    EXPECT_EQ(KeyNames::name(12), QStringLiteral("#12"));
    // The provider's nullopt is final: code 1 gets "#1", even though without a provider it types a
    // letter.
    EXPECT_EQ(KeyNames::name(1), QStringLiteral("#1"));
    // 0x10000 does not fit the provider's quint16 parameter, yet the name still shows the full
    // value in decimal.
    EXPECT_EQ(KeyNames::name(0x10000), QStringLiteral("#65536"));
}

TEST(HotKeyActionsTest, DefaultsAreDistinctControlOptionCombinations)
{
    QSet<quint32> keyCodes;
    // enumCases walks every HotKeyAction. Each default must use Ctrl+Alt and come with a non-empty
    // label and symbol.
    for (const auto& action : enumCases<HotKeyAction>()) {
        const KeyCombo combo = HotKeyActions::defaultCombo(action.value);
        EXPECT_EQ(combo.modifiers, ctrlAlt);
        keyCodes.insert(combo.keyCode);
        EXPECT_FALSE(label(action.value).isEmpty());
        EXPECT_FALSE(HotKeyActions::symbol(action.value).isEmpty());
    }
    // The set folds repeated key codes together, so two defaults sharing a key would leave fewer
    // than 11 codes.
    EXPECT_EQ(keyCodes.size(), 11);
    EXPECT_EQ(HotKeyActions::defaultCombo(HotKeyAction::annotate).display(), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(HotKeyActions::defaultCombo(HotKeyAction::screenshot).display(), QStringLiteral("Ctrl+Alt+P"));
}

class HotKeyStoreTest : public test::PrefsFixture {
protected:
    void relaunch()
    {
        // Points Prefs at the same config folder again and registers defaults, the way a new
        // launch would, so only stored data carries over.
        Prefs::useConfigDir(configDir());
        Prefs::registerDefaults();
    }
    // The raw bytes Prefs holds under the action's key, with no parsing.
    static QByteArray stored(HotKeyAction action) { return Prefs::dataFor(hotKeyPrefsKey(action)); }
};

TEST_F(HotKeyStoreTest, AbsentSettingGivesTheDefault)
{
    for (const auto& action : enumCases<HotKeyAction>()) {
        // A fresh fixture stores nothing for any action, so each combo must be its default.
        EXPECT_FALSE(Prefs::isStored(hotKeyPrefsKey(action.value)));
        EXPECT_EQ(HotKeyStore::combo(action.value), HotKeyActions::defaultCombo(action.value));
    }
}

TEST_F(HotKeyStoreTest, RemovalIsStoredAsEmptyDataAndSurvivesRelaunchUntilReset)
{
    // Removing a hot key must be stored as data, because an absent setting would bring back the
    // default.
    HotKeyStore::set(std::nullopt, HotKeyAction::zoom);
    EXPECT_TRUE(Prefs::isStored(hotKeyPrefsKey(HotKeyAction::zoom)));
    // The stored data is empty yet not null, which tells removal apart from a value that was never
    // written.
    EXPECT_FALSE(stored(HotKeyAction::zoom).isNull());
    EXPECT_TRUE(stored(HotKeyAction::zoom).isEmpty());
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::zoom), std::nullopt);

    relaunch();
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::zoom), std::nullopt);
    // Removing one action leaves the others on their defaults.
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::timer), HotKeyActions::defaultCombo(HotKeyAction::timer));

    // Only a full reset followed by registering defaults brings the removed action's default combo
    // back.
    Prefs::resetAll();
    Prefs::registerDefaults();
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::zoom), HotKeyActions::defaultCombo(HotKeyAction::zoom));
}

TEST_F(HotKeyStoreTest, WritesExactlyKeyCodeAndModifiersAsJson)
{
    // The spy checks that set emits changed once and passes the action it changed.
    QSignalSpy spy(HotKeyStore::notifier(), &HotKeyStoreNotifier::changed);
    // 6144 is 0x1800, the control and option bits of the mask.
    HotKeyStore::set(KeyCombo{6, 6144}, HotKeyAction::timer);

    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<HotKeyAction>(), HotKeyAction::timer);
    const QJsonDocument document = QJsonDocument::fromJson(stored(HotKeyAction::timer));
    ASSERT_TRUE(document.isObject());
    // The object must hold exactly these two members, with no others.
    EXPECT_EQ(document.object(), (QJsonObject{{QStringLiteral("keyCode"), 6}, {QStringLiteral("modifiers"), 6144}}));

    relaunch();
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::timer), (KeyCombo{6, 6144}));
}

TEST_F(HotKeyStoreTest, ReadsHandWrittenDataAndTreatsBrokenDataAsRemoved)
{
    // Member order does not matter and unknown members are ignored. Data that is not an object,
    // lacks a member, or has a keyCode that is a string, negative, fractional, or a null
    // modifiers, all read as nullopt, the same as a removed hot key.
    const struct {
        const char* data;
        std::optional<KeyCombo> combo;
    } rows[] = {
        {R"({"modifiers": 6144, "keyCode": 6})", KeyCombo{6, 6144}},
        {R"({"keyCode":40,"modifiers":0,"extra":true})", KeyCombo{40, 0}},
        {"not json", std::nullopt},
        {"[6, 6144]", std::nullopt},
        {"6", std::nullopt},
        {R"({"keyCode": 6})", std::nullopt},
        {R"({"keyCode": "6", "modifiers": 6144})", std::nullopt},
        {R"({"keyCode": -1, "modifiers": 6144})", std::nullopt},
        {R"({"keyCode": 6.5, "modifiers": 6144})", std::nullopt},
        {R"({"keyCode": 6, "modifiers": null})", std::nullopt},
    };
    for (const auto& row : rows) {
        // Each row overwrites the same action's data before it is read back.
        Prefs::setData(hotKeyPrefsKey(HotKeyAction::annotate), QByteArray(row.data));
        EXPECT_EQ(HotKeyStore::combo(HotKeyAction::annotate), row.combo) << row.data;
    }
}

} // namespace
} // namespace scrivio
