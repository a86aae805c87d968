/*
 * Checks the tray menu StatusMenu builds: its items, shortcuts, check marks and enabled states
 * after rebuild, when the tray icon shows, and that the delegate's Settings and Annotation
 * shortcuts items open their windows on the fake platform. The StatusIcon tests render the icon
 * and sample its pixels, once at known points at scale 2 and once composited over light, grey and
 * dark panels. Tests on the fixture start from preferences reset by PrefsFixture.
 */
#include "app/StatusMenu.h"

#include "app/AppDelegate.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/shell/StatusIcon.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace scrivio {
namespace {

class StatusMenuTest : public test::PrefsFixture {};

TEST_F(StatusMenuTest, MenuListsEveryActionWithItsShortcutAndState)
{
    bool quitCalled = false;
    // The first two callbacks are left empty, which the test expects to disable the Settings item.
    StatusMenu status({{}, {}, [] {}, [&] { quitCalled = true; }});
    HotKeyStore::set(std::nullopt, HotKeyAction::zoom);
    // The combo stored for the timer must show as Meta+Shift+Z, and with zoom's combo cleared
    // exactly one item below has no tab and shortcut.
    HotKeyStore::set(KeyCombo{6, 0x0100 | 0x0200}, HotKeyAction::timer);
    status.rebuild();

    QStringList titles;
    // Separators are recorded as "-", so the expected list also pins where the groups break.
    for (const QAction* item : status.menu()->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    const QStringList expected = {
        QStringLiteral("Scrivio"),
        QStringLiteral("-"),
        QStringLiteral("Annotate screen\tCtrl+Alt+A"),
        QStringLiteral("Whiteboard\tCtrl+Alt+W"),
        QStringLiteral("Blackboard\tCtrl+Alt+B"),
        QStringLiteral("Clear annotations\tCtrl+Alt+X"),
        QStringLiteral("Annotated screenshot → clipboard\tCtrl+Alt+P"),
        QStringLiteral("-"),
        QStringLiteral("Highlight cursor\tCtrl+Alt+H"),
        QStringLiteral("Cursor spotlight\tCtrl+Alt+S"),
        QStringLiteral("Cursor magnifier"),
        QStringLiteral("Full-screen zoom\tCtrl+Alt+F"),
        QStringLiteral("-"),
        QStringLiteral("Show keystrokes\tCtrl+Alt+K"),
        QStringLiteral("Presentation timer\tMeta+Shift+Z"),
        QStringLiteral("-"),
        QStringLiteral("Settings…"),
        QStringLiteral("Annotation shortcuts…"),
        QStringLiteral("Check for Updates…"),
        QStringLiteral("-"),
        QStringLiteral("Quit Scrivio"),
    };
    EXPECT_EQ(titles, expected);

    const QList<QAction*> items = status.menu()->actions();
    // Indices follow the expected list: 0 is the title, 2 Annotate screen, 5 Clear annotations, 16
    // Settings… and 20 Quit Scrivio.
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[2]->isCheckable());
    EXPECT_FALSE(items[5]->isCheckable()) << "one-shot actions never carry a check mark";
    EXPECT_FALSE(items[16]->isEnabled()) << "no command to open the settings with";
    // The Settings item keeps its Ctrl+, shortcut even while disabled.
    EXPECT_EQ(items[16]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(items[20]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Rebuilding on every opening leaves no stale items behind.
    status.rebuild();
    EXPECT_EQ(status.menu()->actions().size(), expected.size());
}

TEST_F(StatusMenuTest, IconFollowsItsSwitchAlone)
{
    StatusMenu status({{}, {}, {}, {}});
    struct Case {
        bool menuBarIcon, dockIcon, visible;
    };
    // There is no dock icon here: with the tray icon switched off, the applications menu leads back.
    const Case cases[] = {{true, false, true}, {true, true, true}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        Prefs::setBool(Pref::showMenuBarIcon, c.menuBarIcon);
        Prefs::setBool(Pref::showDockIcon, c.dockIcon);
        status.updateVisibility();
        EXPECT_EQ(status.isVisible(), c.visible) << c.menuBarIcon << c.dockIcon;
    }
}

TEST_F(StatusMenuTest, SettingsOpensTheSettingsWindow)
{
    // The fake platform is installed before the delegate is built and launched.
    Platform::setInstance(std::make_unique<FakePlatform>());
    AppDelegate delegate({});
    delegate.launched();
    StatusMenu* status = delegate.statusMenu();
    ASSERT_NE(status, nullptr);
    status->rebuild();
    QAction* settings = nullptr;
    // The item is found by its title; the loop keeps the last match.
    for (QAction* item : status->menu()->actions())
        if (item->text() == u"Settings…")
            settings = item;
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());

    settings->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return SettingsWindow::view() && SettingsWindow::view()->isVisible(); }));
    SettingsWindow::view()->close();
}

// The delegate's wiring of the menu, on the fake platform.
TEST_F(StatusMenuTest, AnnotationShortcutsOpensAndClosesTheCheatSheet)
{
    Platform::setInstance(std::make_unique<FakePlatform>());
    AppDelegate delegate({});
    delegate.launched();
    StatusMenu* status = delegate.statusMenu();
    ASSERT_NE(status, nullptr);
    status->rebuild();
    QAction* shortcuts = nullptr;
    for (QAction* item : status->menu()->actions())
        if (item->text() == u"Annotation shortcuts…")
            shortcuts = item;
    ASSERT_NE(shortcuts, nullptr);
    ASSERT_TRUE(shortcuts->isEnabled());

    // Each trigger toggles the cheat sheet, and qWaitFor allows the opening and closing to finish
    // in the event loop.
    shortcuts->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return CheatSheet::isOpen(); }));
    shortcuts->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return !CheatSheet::isOpen(); })) << "a second choice closes it";
}

double luminanceOf(QRgb c)
{
    // A weighted sum of the channels scaled to 0..1: white gives 1.0, black 0 and grey 0x80 about
    // 0.502.
    return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255;
}

TEST(StatusIconTest, DotAndPointerWithADarkCutBetween)
{
    // Scale 2 gives a 36-pixel image, so the icon is 18 points across and each point below maps to
    // pixel (x·2, y·2), taking the corner (17, 1) to (34, 2).
    const QImage icon = StatusIcon::make(2);
    ASSERT_EQ(icon.size(), QSize(36, 36));
    enum class Looks { light, dark, clear };
    // In icon points; the glyph is drawn at 0.9 of its size about the icon's centre.
    const struct {
        QPointF at;
        Looks looks;
        const char* what;
    } cases[] = {
        {{5.6, 3.8}, Looks::light, "the dot"},
        {{11.7, 14.6}, Looks::light, "the pointer's tail"},
        {{8.1, 9.2}, Looks::dark, "the cut between dot and pointer"},
        {{17, 1}, Looks::clear, "a corner away from both"},
    };
    for (const auto& c : cases) {
        const QRgb pixel = icon.pixel(int(c.at.x() * 2), int(c.at.y() * 2));
        switch (c.looks) {
        case Looks::light:
            // Light and dark both require a fully opaque pixel, so an edge pixel blended with
            // transparency fails either check.
            EXPECT_TRUE(qAlpha(pixel) == 255 && luminanceOf(pixel) > 0.9) << c.what;
            break;
        case Looks::dark:
            EXPECT_TRUE(qAlpha(pixel) == 255 && luminanceOf(pixel) < 0.2) << c.what;
            break;
        case Looks::clear:
            EXPECT_EQ(qAlpha(pixel), 0) << c.what;
            break;
        }
    }
}

TEST(StatusIconTest, ReadsOnLightAndDarkPanels)
{
    const QImage icon = StatusIcon::make(1).convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            covered += qAlpha(icon.pixel(x, y)) == 255;
    // Only fully opaque pixels count as covered; at least 100 must exist for the quarter required
    // below to mean anything.
    ASSERT_GT(covered, 100);

    for (const QColor panel : {QColor(0xFF, 0xFF, 0xFF), QColor(0xF6, 0xF5, 0xF4), QColor(0x80, 0x80, 0x80),
                               QColor(0x2D, 0x2D, 0x2D), QColor(0, 0, 0)}) {
        QImage shown(icon.size(), QImage::Format_RGB32);
        shown.fill(panel);
        // The icon is painted over an opaque panel colour, as a tray would show it.
        QPainter(&shown).drawImage(0, 0, icon);
        const double background = luminanceOf(panel.rgb());
        int standingOut = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                standingOut += std::abs(luminanceOf(shown.pixel(x, y)) - background) >= 0.45;
        // At least a quarter of the covered count must stand out on every panel, light, grey or
        // dark.
        EXPECT_GE(standingOut, covered / 4) << "on a panel of " << panel.name().toStdString();
    }
}

} // namespace
} // namespace scrivio
