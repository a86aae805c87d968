/*
 * Checks small rules behind the settings window through pure functions fed by table rows. The
 * rules cover which sidebar and shortcut groups list which pages and actions, how a slider maps
 * stored values to positions and text, and which optional rows show for given preferences. They
 * also cover what a key pressed while recording a shortcut does and how the save folder is
 * labelled. Only the conditional-row test touches stored preferences, and it resets them before
 * each row.
 */
#include "core/hotkeys/KeyCombo.h"
#include "core/settings/ConditionalRows.h"
#include "core/settings/Prefs.h"
#include "core/settings/SaveFolderLabel.h"
#include "core/settings/SettingsPage.h"
#include "core/settings/ShortcutRecording.h"
#include "core/settings/SliderScale.h"
#include "support/TestSupport.h"

#include <functional>

namespace scrivio {
namespace {

TEST(SettingsPageTest, SidebarShowsGeneralAloneThenFourHeadedGroupsCoveringEveryPageInOrder)
{
    const QList<SettingsPages::Group>& groups = SettingsPages::groups();
    QStringList headers;
    QList<SettingsPage> pages;
    for (const SettingsPages::Group& group : groups) {
        headers.append(group.header);
        pages.append(group.pages);
    }
    // The first header is empty: General stands alone without a heading, then four named groups
    // follow.
    EXPECT_EQ(headers, (QStringList{QString(), QStringLiteral("Annotate"), QStringLiteral("Cursor"),
                                    QStringLiteral("Presenting"), QStringLiteral("System")}));
    ASSERT_EQ(groups.front().pages, QList<SettingsPage>{SettingsPage::general});

    QList<SettingsPage> declared;
    for (const auto& page : enumCases<SettingsPage>())
        declared.append(page.value);
    // Concatenating the groups' pages must give the enum's cases in declaration order, so a page
    // added to the enum but left out of every group, or placed twice, fails here.
    EXPECT_EQ(pages, declared) << "the sidebar lists every page once, in declaration order";
    EXPECT_EQ(label(SettingsPage::drawing), QStringLiteral("Drawing & Colors"));
    EXPECT_EQ(label(SettingsPage::keys), QStringLiteral("Keystrokes"));
    EXPECT_EQ(fromRaw<SettingsPage>(u"highlight"), SettingsPage::highlight);
}

TEST(SettingsPageTest, ShortcutGroupsHoldEveryActionOnce)
{
    QList<HotKeyAction> listed;
    for (const SettingsPages::ShortcutGroup& group : SettingsPages::shortcutGroups())
        listed.append(group.actions);
    // The size check together with a count of one per action rules out both a missing action and
    // an extra or repeated one.
    EXPECT_EQ(listed.size(), qsizetype(enumCases<HotKeyAction>().size()));
    for (const auto& action : enumCases<HotKeyAction>())
        EXPECT_EQ(listed.count(action.value), 1) << rawValue(action.value).toStdString();
    EXPECT_EQ(SettingsPages::shortcutGroups()[1].actions.front(), HotKeyAction::highlight);
}

TEST(SliderScaleTest, TextAppliesTheFormatToTheValueTimesTheMultiplier)
{
    // Rows with four fields multiply the value before formatting: 0.35 × 100 is 35, printed by
    // '%.0f %%' as '35 %'. Rows with three fields leave the multiplier out, and 2 shows as
    // '×2.00', so it then acts as one. %.0f rounds, turning 47.6 into '48 pt'.
    const struct {
        SliderScale scale;
        double value;
        const char* shown;
    } rows[] = {
        {{0, 1, u"%.0f %%", 100}, 0.35, "35 %"},
        {{0, 1, u"%.0f %%", 100}, 0, "0 %"},
        {{0.2, 0.95, u"%.0f %%", 100}, 0.65, "65 %"},
        {{1.25, 8, u"×%.2f"}, 2, "×2.00"},
        {{0.3, 3, u"%.1f s"}, 0.8, "0.8 s"},
        {{0.5, 15, u"%.1f s"}, 3, "3.0 s"},
        {{20, 200, u"%.0f px"}, 60, "60 px"},
        {{12, 120, u"%.0f pt"}, 47.6, "48 pt"},
        // Without a precision printf writes six decimals; a lone percent sign stays as it is.
        {{0, 1, u"%f"}, 0.5, "0.500000"},
        {{0, 1, u"50% %.0f"}, 1, "50% 1"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.scale.text(row.value).toStdString(), row.shown) << row.value;
}

TEST(SliderScaleTest, PositionsCoverTheRangeAndClampWhatLiesOutside)
{
    const SliderScale darkness{0.2, 0.95, u"%.0f %%", 100};
    // The stored range 0.2 to 0.95 spreads linearly over positions 0 to kPositions, so its
    // midpoint 0.575 lands on kPositions / 2; 0.1 and 1.5 lie outside and clamp to the ends.
    const struct {
        double stored;
        int position;
    } rows[] = {
        {0.2, 0}, {0.95, SliderScale::kPositions}, {0.575, SliderScale::kPositions / 2}, {0.1, 0}, {1.5, 1000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(darkness.position(row.stored), row.position) << row.stored;
    EXPECT_DOUBLE_EQ(darkness.value(0), 0.2);
    EXPECT_DOUBLE_EQ(darkness.value(SliderScale::kPositions), 0.95);
    EXPECT_DOUBLE_EQ(darkness.value(-5), 0.2) << "the slider never leaves the range";
    EXPECT_DOUBLE_EQ(darkness.value(SliderScale::kPositions + 5), 0.95);
}

class ConditionalRowsTest : public test::PrefsFixture {};

TEST_F(ConditionalRowsTest, EachRowFollowsItsSetting)
{
    using enum ConditionalRow;
    // Rows that keep the registered defaults use this no-op write.
    const std::function<void()> nothing = [] {};
    // Click colours hide only for 'none', so an unknown animation still shows them. The countdown
    // duration shows only for the exact string 'countdown', so 'Countdown' hides it.
    const struct {
        const char* what;
        ConditionalRow row;
        std::function<void()> write;
        bool shown;
    } rows[] = {
        {"toolbar position, by default", toolbarPosition, nothing, true},
        {"toolbar position, toolbar off", toolbarPosition, [] { Prefs::setBool(Pref::annotateShowControls, false); },
         false},
        {"collapse, toolbar off", toolbarCollapse, [] { Prefs::setBool(Pref::annotateShowControls, false); }, false},
        {"interactive key, by default", interactiveKey, nothing, true},
        {"interactive key, mode off", interactiveKey, [] { Prefs::setBool(Pref::annotateInteractiveMode, false); },
         false},
        {"auto-erase delay, by default", autoEraseDelay, nothing, false},
        {"auto-erase delay, auto-erase on", autoEraseDelay, [] { Prefs::setBool(Pref::annotateAutoErase, true); },
         true},
        {"border style, by default", highlightBorderStyle, nothing, true},
        {"border style, border off", highlightBorderStyle, [] { Prefs::setBool(Pref::hlBorder, false); }, false},
        {"click colours, ripple", clickColors, nothing, true},
        {"click colours, ring", clickColors, [] { Prefs::setString(Pref::hlClickAnim, QStringLiteral("ring")); }, true},
        {"click colours, none", clickColors, [] { Prefs::setString(Pref::hlClickAnim, QStringLiteral("none")); },
         false},
        // An animation the features do not know is drawn as a ripple, in the click colours.
        {"click colours, unknown", clickColors, [] { Prefs::setString(Pref::hlClickAnim, QStringLiteral("spin")); },
         true},
        {"duration, stopwatch", countdownDuration, nothing, false},
        {"duration, countdown", countdownDuration,
         [] { Prefs::setString(Pref::timerMode, QStringLiteral("countdown")); }, true},
        {"duration, unknown mode", countdownDuration,
         [] { Prefs::setString(Pref::timerMode, QStringLiteral("Countdown")); }, false},
        {"warning, tray icon on", noIconWarning, nothing, false},
        {"warning, tray icon off", noIconWarning, [] { Prefs::setBool(Pref::showMenuBarIcon, false); }, true},
        // No dock icon exists to lead back, whatever the setting says.
        {"warning, tray icon off and dock on", noIconWarning,
         [] {
             Prefs::setBool(Pref::showMenuBarIcon, false);
             Prefs::setBool(Pref::showDockIcon, true);
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from the defaults alone, so a value written by an earlier row cannot
        // decide a later one; the 'by default' rows measure exactly this reset state.
        Prefs::resetAll();
        Prefs::registerDefaults();
        row.write();
        EXPECT_EQ(ConditionalRows::isShown(row.row), row.shown);
    }
}

TEST(ShortcutRecordingTest, KeysWhileRecording)
{
    using ShortcutRecording::Step;
    // ctrl | alt is 6144, that is 0x1800, the mask physicalModifiers gives for Control plus Alt
    // below, which is why the first row stores {6, 6144}.
    constexpr quint32 ctrl = ModifierMask::control;
    constexpr quint32 alt = ModifierMask::option;
    // Esc cancels and Backspace removes whatever modifiers are held, and a modifier key on its own
    // is ignored while the real key is awaited. A letter needs a modifier but F1 to F12 need none.
    // Return, Tab, Space, arrows and a missing key code are refused, and modifier bits outside the
    // four known ones are dropped before storing.
    const struct {
        const char* what;
        std::optional<quint32> keyCode;
        quint32 modifiers;
        Step step;
        KeyCombo stored;
    } rows[] = {
        {"Ctrl+Alt+Z", 6, ctrl | alt, Step::store, {6, 6144}},
        {"a alone", 0, 0, Step::refuse, {}},
        {"Shift+a", 0, ModifierMask::shift, Step::store, {0, ModifierMask::shift}},
        {"F6 alone", 97, 0, Step::store, {97, 0}},
        {"F12 alone", 111, 0, Step::store, {111, 0}},
        {"F13 alone is no F1 to F12", 105, 0, Step::refuse, {}},
        {"Super+F1", 122, ModifierMask::command, Step::store, {122, ModifierMask::command}},
        {"Esc", 53, 0, Step::cancel, {}},
        {"Esc wins over its modifiers", 53, ctrl | alt, Step::cancel, {}},
        {"Backspace", 51, 0, Step::remove, {}},
        {"Return alone", 36, 0, Step::refuse, {}},
        {"Tab alone", 48, 0, Step::refuse, {}},
        {"Space alone", 49, 0, Step::refuse, {}},
        {"an arrow alone", 123, 0, Step::refuse, {}},
        {"Ctrl on its own, before the key", 59, ctrl, Step::ignore, {}},
        {"Right Ctrl on its own", 62, ctrl, Step::ignore, {}},
        {"a key without a code", std::nullopt, ctrl | alt, Step::refuse, {}},
        {"bits beyond the four modifiers", 6, ctrl | 0x0001, Step::store, {6, ctrl}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ShortcutRecording::Outcome outcome = ShortcutRecording::keyPressed(row.keyCode, row.modifiers);
        EXPECT_EQ(outcome.step, row.step);
        // The combo is compared only for store steps; the other outcomes carry no combo the test
        // relies on.
        if (row.step == Step::store) {
            EXPECT_EQ(outcome.combo, row.stored);
        }
    }
    // display() gives the same text the first row is named after.
    EXPECT_EQ(ShortcutRecording::keyPressed(6, ctrl | alt).combo.display(), QStringLiteral("Ctrl+Alt+Z"));
}

TEST(ShortcutRecordingTest, ModifiersAreTheKeysPhysicallyHeld)
{
    const struct {
        Qt::KeyboardModifiers held;
        quint32 mask;
    } rows[] = {
        {Qt::ControlModifier | Qt::AltModifier, 0x1800},
        {Qt::MetaModifier | Qt::ShiftModifier, 0x0300},
        {Qt::KeypadModifier, 0},
        {Qt::ControlModifier | Qt::GroupSwitchModifier, 0x1000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ShortcutRecording::physicalModifiers(row.held), row.mask) << row.held.toInt();
}

TEST(SaveFolderLabelTest, NamesTheFolderAndWritesHomeAsTilde)
{
    // The home folder is passed in rather than read from the environment, so the rows can use a
    // fixed path.
    const QString home = QStringLiteral("/home/ana");
    // Home becomes '~' only as a whole path component: /home/anabel begins with the same letters
    // but keeps its full path. A trailing slash is dropped before the last component is taken,
    // root keeps '/' as both name and tooltip, and an empty preference means the Desktop.
    const struct {
        const char* stored;
        const char* name;
        const char* tooltip;
    } rows[] = {
        {"", "Desktop", "~/Desktop"},
        {"/home/ana/Pictures/Shots", "Shots", "~/Pictures/Shots"},
        {"/home/ana/Pictures/Shots/", "Shots", "~/Pictures/Shots"},
        {"/home/ana", "ana", "~"},
        {"/home/anabel/Shots", "Shots", "/home/anabel/Shots"},
        {"/", "/", "/"},
    };
    for (const auto& row : rows) {
        const SaveFolderLabel label = SaveFolderLabel::of(QString::fromUtf8(row.stored), home);
        EXPECT_EQ(label.name.toStdString(), row.name) << row.stored;
        EXPECT_EQ(label.tooltip.toStdString(), row.tooltip) << row.stored;
    }
}

} // namespace
} // namespace scrivio
