#include "app/StatusMenu.h"

#include "app/AppDelegate.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/shell/StatusIcon.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"
#include "ui/annotate/CheatSheet.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace scrivio {
namespace {

class StatusMenuTest : public test::PrefsFixture {};

TEST_F(StatusMenuTest, MenuListsEveryActionWithItsShortcutAndState)
{
    bool quitCalled = false;
    StatusMenu status({{}, {}, [] {}, [&] { quitCalled = true; }});
    HotKeyStore::set(std::nullopt, HotKeyAction::zoom);
    HotKeyStore::set(KeyCombo{6, 0x0100 | 0x0200}, HotKeyAction::timer);
    status.rebuild();

    QStringList titles;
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
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[2]->isCheckable());
    EXPECT_FALSE(items[5]->isCheckable()) << "one-shot actions never carry a check mark";
    EXPECT_FALSE(items[16]->isEnabled()) << "no settings window yet";
    EXPECT_EQ(items[16]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(items[20]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Rebuilding on every opening leaves no stale items behind.
    status.rebuild();
    EXPECT_EQ(status.menu()->actions().size(), expected.size());
}

TEST_F(StatusMenuTest, IconStaysVisibleUnlessTheLauncherEntryTakesOver)
{
    StatusMenu status({{}, {}, {}, {}});
    struct Case {
        bool menuBarIcon, dockIcon, visible;
    };
    const Case cases[] = {{true, false, true}, {true, true, true}, {false, false, true}, {false, true, false}};
    for (const Case& c : cases) {
        Prefs::setBool(Pref::showMenuBarIcon, c.menuBarIcon);
        Prefs::setBool(Pref::showDockIcon, c.dockIcon);
        status.updateVisibility();
        EXPECT_EQ(status.isVisible(), c.visible) << c.menuBarIcon << c.dockIcon;
    }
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

    shortcuts->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return CheatSheet::isOpen(); }));
    shortcuts->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return !CheatSheet::isOpen(); })) << "a second choice closes it";
}

TEST(StatusIconTest, DotAndPointerWithAGapBetween)
{
    const QImage icon = StatusIcon::make(2);
    ASSERT_EQ(icon.size(), QSize(36, 36));
    auto alphaAt = [&](double x, double y) { return qAlpha(icon.pixel(int(x * 2), int(y * 2))); };
    EXPECT_EQ(alphaAt(4, 4), 255) << "the dot";
    EXPECT_EQ(alphaAt(10.8, 16), 255) << "the pointer's tail";
    EXPECT_EQ(alphaAt(17, 2), 0);
    EXPECT_EQ(alphaAt(6.8, 10), 0) << "the cut between dot and pointer";
}

} // namespace
} // namespace scrivio
