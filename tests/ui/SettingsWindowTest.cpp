/*
 * Checks the settings window through its widgets. It covers the fixed frame and sidebar
 * navigation, and slider rows that map stored values to positions and formatted text in both
 * directions. It also covers rows shown or hidden by their switches, pickers, colour wells, the
 * save folder chooser, Restore Defaults, text style tiles, permission polling, the shortcut
 * recorder, and the window that is kept and reopened. The fixture installs a fresh FakePlatform
 * and has HotKeyCenter register every shortcut on it, so the fake's grab list shows which
 * shortcuts are live; it then builds an AnnotateState and a SettingsView over it. Rows are found
 * by object name, usually the key of the preference they edit. Tests act on the widgets directly
 * and read back Prefs, the annotation state and the fake.
 */
#include "ui/settings/SettingsWindow.h"

#include "core/annotate/AnnotateState.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/hotkeys/HotKeyCenter.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/settings/BoundRows.h"
#include "ui/settings/ColorWell.h"
#include "ui/settings/FormPage.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/SegmentedControl.h"
#include "ui/settings/SegmentedRow.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/SliderRow.h"
#include "ui/settings/TextStyleTile.h"
#include "ui/settings/ToggleSwitch.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace scrivio {
namespace {

// The Ctrl+Alt modifier mask used in stored and grabbed key combinations.
constexpr quint32 kCtrlAlt = ModifierMask::control | ModifierMask::option;

class SettingsTest : public test::PrefsFixture {
protected:
    // The preference store is reset first, so the shortcuts registered below are the defaults;
    // with all of them live the fake holds 11 grabs, the count several tests expect.
    void SetUp() override
    {
        PrefsFixture::SetUp();
        auto platform = std::make_unique<FakePlatform>();
        fake = platform.get();
        Platform::setInstance(std::move(platform));
        HotKeyCenter::shared().installHandler();
        HotKeyCenter::shared().registerAll();
        state = std::make_unique<AnnotateState>();
        // The view reads and writes both Prefs and this AnnotateState; an empty SettingsActions is
        // passed.
        view = std::make_unique<SettingsView>(*state, SettingsActions{});
    }
    void TearDown() override
    {
        // The view goes before the toasts and the preference fixture are reset.
        view.reset();
        Toast::resetForTesting();
        PrefsFixture::TearDown();
    }

    FormPage* page(SettingsPage which) { return view->pageView(which); }
    // Searches the given page's whole child tree for an object of type T with this name; a wrong
    // name or type gives null.
    template <typename T = QWidget> T* find(SettingsPage which, const QString& name)
    {
        return page(which)->findChild<T*>(name);
    }
    bool shown(SettingsPage which, const QString& name)
    {
        const QWidget* row = find(which, name);
        // isHidden rather than isVisible: the view is usually never shown, so isVisible would be
        // false for every row, while isHidden reflects only the row's own show or hide.
        return row && !row->isHidden();
    }
    // The button of a dialog the page opened, pressed as the user would.
    template <typename Dialog> Dialog* openDialog(SettingsPage which) const
    {
        // Returns the first child of that type on the page, so a dialog from an earlier click that
        // is still alive could be returned instead of the new one.
        return view->pageView(which)->findChild<Dialog*>();
    }

    test::QuietOffscreen quiet;
    FakePlatform* fake = nullptr;
    std::unique_ptr<AnnotateState> state;
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsTest, WindowIsFixedWithTheSidebarOfGroupsAndOpensOnGeneral)
{
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Scrivio Settings"));
    EXPECT_EQ(view->minimumSize(), QSize(800, 600));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(view->maximumSize(), QSize(800, 600)) << "not resizable";
    EXPECT_EQ(view->sidebar()->width(), 220);
    EXPECT_EQ(view->sidebar()->headers(), (QStringList{QStringLiteral("Annotate"), QStringLiteral("Cursor"),
                                                       QStringLiteral("Presenting"), QStringLiteral("System")}));
    EXPECT_EQ(view->page(), SettingsPage::general);
    EXPECT_EQ(view->sidebar()->selectedPage(), SettingsPage::general);
    EXPECT_EQ(page(SettingsPage::general)->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
              QStringLiteral("General"));

    // The arrow keys step from the last page of a group over the next header.
    view->show();
    // Boards is the last page of its group; one Down press must skip the next header and land on
    // Highlight.
    view->sidebar()->selectPage(SettingsPage::boards);
    QTest::keyClick(view->sidebar(), Qt::Key_Down);
    EXPECT_EQ(view->page(), SettingsPage::highlight);
    EXPECT_EQ(view->sidebar()->selectedPage(), SettingsPage::highlight);
}

TEST_F(SettingsTest, SliderRowsShowTheirValueInTheirFormat)
{
    // Stored before reading, so the laser row shows 0.8 rather than its default.
    Prefs::setDouble(Pref::annotateLaserFade, 0.8);
    // Each row gives the page, the row's name, the expected text and slider position. Where the
    // range is known, the position is the value's share of the range in thousandths, e.g.
    // spotlight 0.65 within 0.2 to 0.95 gives 0.45 / 0.75 = 0.6, so 600.
    const struct {
        SettingsPage page;
        const char* row;
        const char* shown;
        int position;
    } rows[] = {
        {SettingsPage::highlight, "hlOpacity", "35 %", 350},       {SettingsPage::zoom, "zmLevel", "×2.00", 111},
        {SettingsPage::boards, "annotateLaserFade", "0.8 s", 185}, {SettingsPage::keys, "ksFontSize", "24 pt", 238},
        {SettingsPage::spotlight, "spOpacity", "65 %", 600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const auto* slider = find<SliderRow>(row.page, QString::fromLatin1(row.row));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->valueText().toStdString(), row.shown);
        EXPECT_EQ(slider->slider()->value(), row.position);
        // Every slider row uses the same fixed slider width.
        EXPECT_EQ(slider->slider()->width(), 200);
    }
}

TEST_F(SettingsTest, MovingASliderStoresAtOnceAndTheTextFollows)
{
    auto* opacity = find<SliderRow>(SettingsPage::highlight, QStringLiteral("hlOpacity"));
    // setValue alone stores the value, with no release or confirm step; 600 is 0.6 on this 0 to 1
    // row.
    opacity->slider()->setValue(600);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::hlOpacity), 0.6);
    EXPECT_EQ(opacity->valueText(), QStringLiteral("60 %"));

    // A change made elsewhere shows at once.
    Prefs::setDouble(Pref::hlOpacity, 0.2);
    EXPECT_EQ(opacity->valueText(), QStringLiteral("20 %"));
    EXPECT_EQ(opacity->slider()->value(), 200);

    // The spotlight's darkness stays between 20 and 95 %.
    auto* darkness = find<SliderRow>(SettingsPage::spotlight, QStringLiteral("spOpacity"));
    // Position 0 maps to the bottom of the range, 0.2, and the maximum position to 0.95, never to
    // 0 or 1.
    darkness->slider()->setValue(0);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::spOpacity), 0.2);
    darkness->slider()->setValue(darkness->slider()->maximum());
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::spOpacity), 0.95);
}

TEST_F(SettingsTest, TextSizeStoresWholePoints)
{
    auto* size = find<SliderRow>(SettingsPage::text, QStringLiteral("annotateTextSize"));
    // 47.6 points lies at 0.33 of the range 12 to 120.
    size->slider()->setValue(330);
    EXPECT_DOUBLE_EQ(state->textSize(), 48);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::annotateTextSize), 48);
    EXPECT_EQ(size->valueText(), QStringLiteral("48 pt"));
}

TEST_F(SettingsTest, RowsAppearAndDisappearWithTheirSwitches)
{
    // Clicks the row's switch as a user would, so the toggle's own handler runs.
    const auto click = [this](SettingsPage which, const char* row) {
        BoundRows::toggleOf(page(which), QString::fromLatin1(row))->click();
    };
    // Selects the item whose data is raw; activated is emitted by hand because setCurrentIndex
    // does not emit it, and activated is the signal that stores the value.
    const auto choose = [this](SettingsPage which, const char* row, const char* raw) {
        auto* picker = find(which, QString::fromLatin1(row))->findChild<QComboBox*>();
        const int index = picker->findData(QString::fromLatin1(raw));
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    };
    // Clicks the centre of the given segment, so the control picks it from the mouse position.
    const auto segment = [this](SettingsPage which, const char* row, int index) {
        auto* control = find<SegmentedRow>(which, QString::fromLatin1(row))->control();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(index).center());
    };
    using enum SettingsPage;
    // Steps run in order and their effects add up: toggling twice restores a row, and later checks
    // depend on earlier clicks.
    const struct {
        const char* what;
        std::function<void()> act;
        SettingsPage page;
        QStringList rows;
        bool shown;
    } steps[] = {
        {"the toolbar's rows show while it does",
         [] {},
         toolbar,
         {QStringLiteral("annotateToolbarPosition"), QStringLiteral("annotateToolbarAutoCollapse")},
         true},
        {"toolbar off",
         [&] { click(toolbar, "annotateShowControls"); },
         toolbar,
         {QStringLiteral("annotateToolbarPosition"), QStringLiteral("annotateToolbarAutoCollapse")},
         false},
        {"toolbar on again",
         [&] { click(toolbar, "annotateShowControls"); },
         toolbar,
         {QStringLiteral("annotateToolbarPosition"), QStringLiteral("annotateToolbarAutoCollapse")},
         true},
        {"interactive mode off",
         [&] { click(toolbar, "annotateInteractiveMode"); },
         toolbar,
         {QStringLiteral("annotateInteractiveKey")},
         false},
        {"auto-erase off by default", [] {}, drawing, {QStringLiteral("annotateAutoEraseDelay")}, false},
        {"auto-erase on",
         [&] { click(drawing, "annotateAutoErase"); },
         drawing,
         {QStringLiteral("annotateAutoEraseDelay")},
         true},
        {"border off", [&] { click(highlight, "hlBorder"); }, highlight, {QStringLiteral("hlBorderStyle")}, false},
        {"border on", [&] { click(highlight, "hlBorder"); }, highlight, {QStringLiteral("hlBorderStyle")}, true},
        {"no click animation",
         [&] { choose(highlight, "hlClickAnim", "none"); },
         highlight,
         {QStringLiteral("hlLeftClickColor"), QStringLiteral("hlRightClickColor")},
         false},
        {"a pulse",
         [&] { choose(highlight, "hlClickAnim", "pulse"); },
         highlight,
         {QStringLiteral("hlLeftClickColor"), QStringLiteral("hlRightClickColor")},
         true},
        {"stopwatch", [] {}, timer, {QStringLiteral("timerCountdownMinutes")}, false},
        {"countdown", [&] { segment(timer, "timerMode", 1); }, timer, {QStringLiteral("timerCountdownMinutes")}, true},
        {"tray icon on", [] {}, general, {QStringLiteral("noIconWarning")}, false},
        {"tray icon off", [&] { click(general, "showMenuBarIcon"); }, general, {QStringLiteral("noIconWarning")}, true},
    };
    // Stored before the toolbar is hidden and shown again, to check that the reshown row still
    // displays the stored value.
    Prefs::setString(Pref::annotateToolbarPosition, QStringLiteral("top"));
    Prefs::setString(Pref::hlBorderStyle, QStringLiteral("dashed"));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (const QString& row : step.rows)
            EXPECT_EQ(shown(step.page, row), step.shown) << row.toStdString();
    }
    EXPECT_EQ(find<SegmentedRow>(toolbar, QStringLiteral("annotateToolbarPosition"))->shownValue(),
              QStringLiteral("top"))
        << "shown again with the stored value";
    // The auto-erase switch writes to AnnotateState, not only to Prefs.
    EXPECT_TRUE(state->autoErase()) << "auto-erase is the annotation state's";
    auto* border = find<SegmentedRow>(highlight, QStringLiteral("hlBorderStyle"));
    EXPECT_EQ(border->shownValue(), QStringLiteral("dashed"));
    EXPECT_EQ(border->control()->labels(), (QStringList{QStringLiteral("Solid"), QStringLiteral("Dashed")}));
    // Segment 1 of the timer mode is countdown.
    EXPECT_EQ(Prefs::stringFor(Pref::timerMode), QStringLiteral("countdown"));
    EXPECT_FALSE(Prefs::boolFor(Pref::showMenuBarIcon));
}

TEST_F(SettingsTest, CountdownMinutesShowAsStoredAndStepWithinOneTo180)
{
    // With countdown chosen the minutes row is present; nothing is stored for the minutes, which
    // read as 0.
    Prefs::setString(Pref::timerMode, QStringLiteral("countdown"));
    auto* minutes = find<QLabel>(SettingsPage::timer, QStringLiteral("minutes"));
    auto* more = find<QAbstractButton>(SettingsPage::timer, QStringLiteral("more"));
    auto* fewer = find<QAbstractButton>(SettingsPage::timer, QStringLiteral("fewer"));
    EXPECT_EQ(minutes->text(), QStringLiteral("0 min"));
    // From 0, the first step, even downwards, lands on the lowest allowed value, 1.
    fewer->click();
    EXPECT_EQ(Prefs::intFor(Pref::timerCountdownMinutes), 1) << "the first step comes into the range";
    more->click();
    EXPECT_EQ(minutes->text(), QStringLiteral("2 min"));
    Prefs::setInt(Pref::timerCountdownMinutes, 180);
    // At 180 a further step is refused and the value stays at the top of the range.
    more->click();
    EXPECT_EQ(Prefs::intFor(Pref::timerCountdownMinutes), 180);
    EXPECT_EQ(minutes->text(), QStringLiteral("180 min"));
}

TEST_F(SettingsTest, StartingToolOffersLastUsedAndEveryToolButTheEraser)
{
    auto* picker = find(SettingsPage::toolbar, QStringLiteral("annotateDefaultTool"))->findChild<QComboBox*>();
    QStringList offered;
    // Item data holds the raw preference value; the divider's data is empty.
    for (int i = 0; i < picker->count(); ++i)
        offered.append(picker->itemData(i).toString());
    EXPECT_EQ(offered.first(), QStringLiteral("lastUsed"));
    EXPECT_TRUE(offered[1].isEmpty()) << "a divider after Last used";
    EXPECT_FALSE(offered.contains(QStringLiteral("eraser")));
    // Last used and the divider, plus every AnnotateTool except the eraser.
    EXPECT_EQ(offered.size(), 2 + qsizetype(enumCases<AnnotateTool>().size()) - 1);

    const int pen = picker->findData(QStringLiteral("pen"));
    picker->setCurrentIndex(pen);
    // As in the row helper, activated is emitted by hand, since it is the signal that stores the
    // choice.
    Q_EMIT picker->activated(pen);
    EXPECT_EQ(Prefs::stringFor(Pref::annotateDefaultTool), QStringLiteral("pen"));
    picker->setCurrentIndex(0);
    Q_EMIT picker->activated(0);
    EXPECT_EQ(Prefs::stringFor(Pref::annotateDefaultTool), QStringLiteral("lastUsed"));

    auto* key = find(SettingsPage::toolbar, QStringLiteral("annotateInteractiveKey"))->findChild<QComboBox*>();
    EXPECT_EQ(key->currentText(), QStringLiteral("Right Ctrl (hold)")) << "the key X reports stands in for Fn";
}

TEST_F(SettingsTest, AFavouriteColourChangesOnlyItsOwnEntry)
{
    Prefs::setString(Pref::favColors, QStringLiteral("#111111,#222222,#333333,#444444"));
    // The third well is the one whose entry the test replaces; wells are found in creation order.
    auto* third = page(SettingsPage::drawing)->findChildren<ColorWell*>()[2];
    EXPECT_EQ(third->accessibleName(), QStringLiteral("Color 3"));
    // A stored list of four entries is not used, so the wells show the five defaults.
    EXPECT_EQ(third->color(), QColor(0x34, 0xC7, 0x59)) << "four pieces read as the defaults";

    third->click();
    ASSERT_NE(third->dialog(), nullptr);
    // The picked colour has alpha 0x80; the stored entry and the well keep only its RGB.
    QColor picked(0x12, 0x34, 0x56, 0x80);
    third->dialog()->setCurrentColor(picked);
    third->dialog()->accept();
    // The first write stores all five entries: the defaults, with only the third replaced.
    EXPECT_EQ(Prefs::stringFor(Pref::favColors), QStringLiteral("#FF3B30,#FFCC00,#123456,#0A84FF,#BF5AF2"));
    EXPECT_EQ(third->color(), QColor(0x12, 0x34, 0x56)) << "without opacity";

    // Restoring writes back all five defaults, and the well follows.
    find<QAbstractButton>(SettingsPage::drawing, QStringLiteral("restoreColors"))->click();
    EXPECT_EQ(Prefs::stringFor(Pref::favColors), QStringLiteral("#FF3B30,#FFCC00,#34C759,#0A84FF,#BF5AF2"));
    EXPECT_EQ(third->color(), QColor(0x34, 0xC7, 0x59));
}

TEST_F(SettingsTest, AColourWellCancelledStoresNothing)
{
    ColorWell* well = BoundRows::wellOf(page(SettingsPage::highlight), QStringLiteral("hlColor"));
    well->click();
    well->dialog()->setCurrentColor(Qt::blue);
    // Rejecting the dialog leaves the preference unstored, and the well keeps its default colour.
    well->dialog()->reject();
    EXPECT_FALSE(Prefs::isStored(QStringLiteral("hlColor")));
    EXPECT_EQ(well->color(), QColor(0xFF, 0xD6, 0x0A));
}

TEST_F(SettingsTest, SaveToNamesTheFolderAndChoosingCanBeCancelled)
{
    QTemporaryDir shots;
    auto* row = find(SettingsPage::general, QStringLiteral("screenshotFolder"));
    auto* folder = row->findChild<QWidget*>(QStringLiteral("folder"));
    auto* desktop = row->findChild<QAbstractButton*>(QStringLiteral("saveToDesktop"));
    // With no folder stored, the Desktop is used and named in the tooltip.
    EXPECT_EQ(folder->toolTip(), QStringLiteral("~/Desktop"));
    EXPECT_TRUE(desktop->isHidden()) << "nothing to reset while the Desktop is used";

    row->findChild<QPushButton*>(QStringLiteral("choose"))->click();
    auto* chooser = row->findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    // Cancelling the chooser stores nothing.
    chooser->reject();
    EXPECT_FALSE(Prefs::isStored(QStringLiteral("screenshotFolder")));

    row->findChild<QPushButton*>(QStringLiteral("choose"))->click();
    chooser = row->findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr);
    // The signal is emitted directly, as if a folder had been picked, without running the dialog.
    Q_EMIT chooser->fileSelected(shots.path());
    EXPECT_EQ(Prefs::stringFor(Pref::screenshotFolder), shots.path());
    // The label shows only the folder's last path component.
    EXPECT_EQ(folder->findChild<QLabel*>()->text(), QFileInfo(shots.path()).fileName());
    EXPECT_FALSE(desktop->isHidden());
    // Going back to the Desktop stores an empty string and hides the button again.
    desktop->click();
    EXPECT_TRUE(Prefs::stringFor(Pref::screenshotFolder).isEmpty());
    EXPECT_TRUE(desktop->isHidden());
}

TEST_F(SettingsTest, RestoreDefaultsConfirmedResetsEverythingAndCancelledNothing)
{
    // Values that differ from the defaults, including a removed timer shortcut, so the reset has
    // something to undo.
    Prefs::setDouble(Pref::hlOpacity, 0.8);
    HotKeyStore::set(KeyCombo{38, kCtrlAlt}, HotKeyAction::annotate);
    HotKeyStore::set(std::nullopt, HotKeyAction::timer);
    state->setTextSize(60);
    auto* opacity = find<SliderRow>(SettingsPage::highlight, QStringLiteral("hlOpacity"));
    auto* recorder = page(SettingsPage::shortcuts)->findChildren<ShortcutRecorder*>().front();
    EXPECT_EQ(recorder->recordButton()->text(), QStringLiteral("Ctrl+Alt+J"));
    auto* restore = find<QPushButton>(SettingsPage::general, QStringLiteral("restoreDefaults"));
    EXPECT_EQ(restore->text(), QStringLiteral("Restore Defaults…"));

    restore->click();
    auto* confirm = openDialog<QMessageBox>(SettingsPage::general);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Restore default settings?"));
    EXPECT_EQ(confirm->informativeText(), QStringLiteral("Every option and shortcut goes back to its original value."));
    // Cancel must leave both preferences and shortcuts untouched.
    confirm->button(QMessageBox::Cancel)->click();
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::hlOpacity), 0.8);
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::annotate), (KeyCombo{38, kCtrlAlt}));
    // Deletions queued when the first box closed run now, so openDialog, which takes the first box
    // it finds, cannot return the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    restore->click();
    confirm = openDialog<QMessageBox>(SettingsPage::general);
    ASSERT_NE(confirm, nullptr);
    // The confirming button is found by its object name, not by a standard button role.
    confirm->findChild<QPushButton*>(QStringLiteral("restore"))->click();
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::hlOpacity), 0.35);
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::annotate), HotKeyActions::defaultCombo(HotKeyAction::annotate));
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::timer), HotKeyActions::defaultCombo(HotKeyAction::timer));
    // All 11 defaults are grabbed again, the removed timer shortcut included.
    EXPECT_EQ(fake->fakeHotKeys().grabs().size(), 11) << "every default shortcut works again";
    EXPECT_DOUBLE_EQ(state->textSize(), 28) << "the annotation state reads the defaults too";
    // Every page shows the reset at once.
    EXPECT_EQ(opacity->valueText(), QStringLiteral("35 %"));
    // The recorder captured before the reset now shows the default.
    EXPECT_EQ(recorder->recordButton()->text(), QStringLiteral("Ctrl+Alt+A"));
}

TEST_F(SettingsTest, TextStyleTilesPreviewTheColourAndPickTheStyle)
{
    state->setColor(QColor(0x0A, 0x84, 0xFF));
    const QList<TextStyleTile*> tiles = page(SettingsPage::text)->findChildren<TextStyleTile*>();
    // Tiles are found in creation order, which is the order of the names below.
    ASSERT_EQ(tiles.size(), 5);
    QStringList names;
    for (const TextStyleTile* tile : tiles)
        names.append(tile->text());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Simple"), QStringLiteral("Outline"), QStringLiteral("Label"),
                                  QStringLiteral("Subtitle"), QStringLiteral("Shadow")}));
    EXPECT_TRUE(tiles[1]->isSelected()) << "outline is the default";
    // The tile labelled "Label" stands for the pill style, and choosing it sets both the state and
    // Prefs.
    tiles[2]->click();
    EXPECT_EQ(state->textStyle(), TextStyle::pill);
    EXPECT_EQ(Prefs::stringFor(Pref::annotateTextStyle), QStringLiteral("pill"));
    EXPECT_TRUE(tiles[2]->isSelected());
    EXPECT_FALSE(tiles[1]->isSelected());
}

TEST_F(SettingsTest, PermissionsAreReadAgainWhileThePageShows)
{
    // The fake reports input as unavailable, so accessibility shows as not granted; screen
    // recording is granted because the fake capture has not failed.
    fake->fakeInput().setAvailable(false);
    view->selectPage(SettingsPage::permissions);
    view->show();
    auto* access = find<PermissionRow>(SettingsPage::permissions, QStringLiteral("accessibility"));
    auto* screen = find<PermissionRow>(SettingsPage::permissions, QStringLiteral("screenRecording"));
    EXPECT_TRUE(screen->isGranted());
    EXPECT_TRUE(screen->allowButton()->isHidden()) << "a granted permission shows no button";
    EXPECT_FALSE(access->isGranted());
    EXPECT_FALSE(access->allowButton()->isHidden());

    fake->fakeInput().setAvailable(true);
    // The page re-reads permissions on a timer while it is shown, so the change appears with no
    // user action.
    EXPECT_TRUE(QTest::qWaitFor([&] { return access->isGranted(); }, 2000)) << "within 1.5 s, without a click";

    // "Allow…" says what it takes instead of opening a pane that does not exist.
    fake->fakeCapture().setFailure(QStringLiteral("no X server"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isGranted(); }, 2000));
    screen->allowButton()->click();
    auto* explanation = openDialog<QMessageBox>(SettingsPage::permissions);
    ASSERT_NE(explanation, nullptr);
    EXPECT_TRUE(explanation->informativeText().contains(QStringLiteral("X11 session")));
}

// Adds a standalone recorder for the annotate shortcut. It must stay shown, because hiding a
// recorder stops its recording.
class ShortcutRecorderTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        recorder = std::make_unique<ShortcutRecorder>(HotKeyAction::annotate);
        recorder->show();
    }
    void TearDown() override
    {
        recorder.reset();
        SettingsTest::TearDown();
    }
    // A press and a release go straight to the record button, which is where the recorder listens
    // while recording.
    void type(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(recorder->recordButton(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(recorder->recordButton(), &release);
    }
    // The raw stored bytes: null when nothing is stored, so the default applies, and empty when
    // the shortcut was removed.
    QByteArray stored() const { return Prefs::dataFor(QStringLiteral("hotkey.annotate")); }
    QString shown() const { return recorder->recordButton()->text(); }
    // The remove button counts only when it is both visible and enabled.
    bool removable() const { return !recorder->removeButton()->isHidden() && recorder->removeButton()->isEnabled(); }

    std::unique_ptr<ShortcutRecorder> recorder;
};

TEST_F(ShortcutRecorderTest, RecordingReleasesEveryShortcutAndStoresACombination)
{
    EXPECT_EQ(shown(), QStringLiteral("Ctrl+Alt+A"));
    recorder->recordButton()->click();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(shown(), QStringLiteral("Type the shortcut…"));
    // Starting to record releases every grab, so no shortcut fires while keys are being typed.
    EXPECT_TRUE(fake->fakeHotKeys().grabs().isEmpty());
    EXPECT_FALSE(fake->fakeHotKeys().press(HotKeyActions::defaultCombo(HotKeyAction::highlight)))
        << "another feature's shortcut does nothing while recording";

    type(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("z"));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(stored(), QByteArray(R"({"keyCode":6,"modifiers":6144})"));
    EXPECT_EQ(shown(), QStringLiteral("Ctrl+Alt+Z"));
    // The new combination is grabbed as soon as it is stored.
    EXPECT_EQ(fake->fakeHotKeys().grabs().value(0), (KeyCombo{6, kCtrlAlt})) << "and it works at once";
    // Ctrl+Alt+Z was the magnifier's: the later action in the list loses it, and says so in the log.
    EXPECT_EQ(HotKeyCenter::shared().failures, QList<HotKeyAction>{HotKeyAction::zoom});
    EXPECT_EQ(fake->fakeHotKeys().grabs().size(), 10);
}

TEST_F(ShortcutRecorderTest, KeysWhileRecording)
{
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool recording;
        const char* shown;
        const char* stored; // null: nothing stored, the default is in force
        bool beeped;
    } rows[] = {
        {"a plain letter beeps and waits", Qt::Key_A, {}, "a", true, "Type the shortcut…", nullptr, true},
        {"Return alone beeps", Qt::Key_Return, {}, "\r", true, "Type the shortcut…", nullptr, true},
        {"Ctrl on its own waits quietly", Qt::Key_Control, Qt::ControlModifier, "", true, "Type the shortcut…", nullptr,
         false},
        {"Esc cancels", Qt::Key_Escape, {}, "\x1b", false, "Ctrl+Alt+A", nullptr, false},
        {"F6 alone is stored", Qt::Key_F6, {}, "", false, "F6", R"({"keyCode":97,"modifiers":0})", false},
        {"Shift and a letter is stored", Qt::Key_Q, Qt::ShiftModifier, "Q", false, "Shift+Q",
         R"({"keyCode":12,"modifiers":512})", false},
        {"Backspace removes the shortcut", Qt::Key_Backspace, {}, "\b", false, "None", "", false},
    };
    // Each row starts clean: nothing stored, the recorder refreshed, the sound list emptied and
    // recording restarted.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Prefs::remove(QStringLiteral("hotkey.annotate"));
        recorder->refresh();
        fake->fakeSounds() = FakeSounds();
        recorder->start();
        type(row.key, row.modifiers, QString::fromLatin1(row.text));
        EXPECT_EQ(recorder->isRecording(), row.recording);
        EXPECT_EQ(shown().toStdString(), row.shown);
        // A null stored value means the row expects nothing to be written.
        EXPECT_EQ(stored().isNull(), row.stored == nullptr);
        if (row.stored) {
            EXPECT_EQ(stored(), QByteArray(row.stored));
        }
        EXPECT_EQ(fake->fakeSounds().played().contains(Sound::beep), row.beeped);
        recorder->stop();
        // Only the Backspace row stores an empty string, a removal, which leaves 10 grabs instead
        // of 11.
        const bool removed = row.stored && !*row.stored;
        EXPECT_EQ(fake->fakeHotKeys().grabs().size(), removed ? 10 : 11) << "live again once it stops";
    }
    // Backspace is the last row, so its removal is what remains after the loop.
    EXPECT_EQ(HotKeyStore::combo(HotKeyAction::annotate), std::nullopt) << "the last removal stays";
    EXPECT_FALSE(removable()) << "nothing to remove: invisible and disabled";
}

TEST_F(ShortcutRecorderTest, TheRemoveButtonStoresTheRemovalAndASecondPressStopsRecording)
{
    ASSERT_TRUE(removable());
    QTest::mouseClick(recorder->removeButton(), Qt::LeftButton);
    // The remove button stores an empty value, the same form Backspace stores.
    EXPECT_EQ(stored(), QByteArray(""));
    EXPECT_EQ(shown(), QStringLiteral("None"));
    EXPECT_FALSE(removable());
    EXPECT_FALSE(fake->fakeHotKeys().grabs().contains(0));

    recorder->recordButton()->click();
    // A second click on the record button stops recording without storing anything.
    recorder->recordButton()->click();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(shown(), QStringLiteral("None"));
    EXPECT_EQ(fake->fakeHotKeys().grabs().size(), 10);
}

TEST_F(ShortcutRecorderTest, ACombinationHeldElsewhereIsStoredAndTheUserIsWarned)
{
    // Another client already holds Ctrl+Alt+J.
    fake->fakeHotKeys().setHeldByOtherClients({KeyCombo{38, kCtrlAlt}});
    recorder->start();
    type(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("j"));
    // The combination is stored even though it cannot be grabbed; the failure is recorded and
    // shown in a warning toast naming the action.
    EXPECT_EQ(stored(), QByteArray(R"({"keyCode":38,"modifiers":6144})"));
    EXPECT_EQ(shown(), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(HotKeyCenter::shared().failures, QList<HotKeyAction>{HotKeyAction::annotate});
    const ToastView* toast = Toast::panel() ? Toast::panel()->findChild<ToastView*>() : nullptr;
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->symbol(), Toast::warningSymbol);
    EXPECT_TRUE(toast->text().contains(QStringLiteral("Annotate screen"))) << toast->text().toStdString();
}

TEST_F(ShortcutRecorderTest, OneRecorderRecordsAtATime)
{
    ShortcutRecorder other(HotKeyAction::timer);
    other.show();
    recorder->start();
    // Starting a second recorder stops the first; only one records, and while it does no shortcut
    // is grabbed.
    other.start();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(other.isRecording());
    EXPECT_TRUE(fake->fakeHotKeys().grabs().isEmpty());
    // Hiding the recording one stops it, and all 11 shortcuts are grabbed again.
    other.hide();
    EXPECT_FALSE(other.isRecording()) << "a hidden recorder stops";
    EXPECT_EQ(fake->fakeHotKeys().grabs().size(), 11);
}

TEST_F(SettingsTest, TheWindowIsKeptAndReopensOnThePageLeftOpen)
{
    // show creates the kept window if needed and returns without blocking; view() returns it.
    SettingsWindow::show();
    SettingsView* window = SettingsWindow::view();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->page(), SettingsPage::general);
    const QRect zoom = window->sidebar()->rowRect(SettingsPage::zoom);
    // Row rectangles are in viewport coordinates, so the click goes to the viewport.
    QTest::mouseClick(window->sidebar()->viewport(), Qt::LeftButton, {}, zoom.center());
    EXPECT_EQ(window->page(), SettingsPage::zoom);
    window->close();
    EXPECT_FALSE(window->isVisible());

    // Showing again reuses the closed window, which keeps the page that was open when it closed.
    SettingsWindow::show();
    EXPECT_EQ(SettingsWindow::view(), window) << "the same window";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->page(), SettingsPage::zoom);
    window->close();
}

} // namespace
} // namespace scrivio
