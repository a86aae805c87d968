/*
 * Each test launches the program as a separate process through App, opens its settings window with
 * runAgain, and acts on it only through xdotool clicks and keys. Results are read back from the
 * program's log, its INI settings file and root-window pixels. Control positions come from Layout,
 * which lays out a SettingsView offscreen in this process and offsets its widget rectangles by the
 * frame where the real window came to rest. Those offsets hold only while both windows have the
 * same size. The fixture shows a grey backdrop over the whole screen and gives this process's
 * Prefs a temporary directory. TearDown stops the app and any terminal the test started.
 */
#include "E2eSupport.h"
#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "ui/settings/FormPage.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/SliderRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The settings window from outside: opened by a URL, the option and a reopen, driven by the pointer
// and the keyboard through the X server, and read back from the settings file and the screen.
namespace scrivio::e2e {
namespace {

// The backdrop colour. The highlight test compares red against its 0x80 to see the highlight drawn
// over it.
const QColor kGrey(0x80, 0x80, 0x80);
// The title that visibleWindowNamed uses to find the settings window among the program's windows.
const QString kWindow = QStringLiteral("Scrivio Settings");

// Where the window's controls are: the window's own view, laid out in this process on the same
// display, gives their places inside it.
class Layout {
public:
    // WA_DontShowOnScreen lets the view be laid out at its natural size without a visible window.
    // m_state is declared before m_view, so it is built before the view that receives it and
    // destroyed after it.
    explicit Layout(QRect frame) : m_frame(frame), m_view(m_state, {})
    {
        m_view.setAttribute(Qt::WA_DontShowOnScreen);
        m_view.show();
    }
    // Only when the sizes match do offsets measured in this view hold for the real window.
    bool matches() const { return m_view.size() == m_frame.size(); }

    QPoint sidebarRow(SettingsPage page) const
    {
        const SettingsSidebar* sidebar = m_view.sidebar();
        // The right end of the row: its selection shows there, clear of the icon and the title.
        const QRect row = sidebar->rowRect(page);
        // Twenty pixels in from the right edge, at the row's vertical centre.
        return toScreen(sidebar->viewport(), QPoint(row.right() - 20, row.center().y()));
    }
    // The row's title, where a click chooses it; far enough from the right end that a highlight
    // round the pointer leaves the selection there alone.
    QPoint sidebarTitle(SettingsPage page) const
    {
        const SettingsSidebar* sidebar = m_view.sidebar();
        const QRect row = sidebar->rowRect(page);
        return toScreen(sidebar->viewport(), QPoint(row.left() + 60, row.center().y()));
    }
    // The centre of a widget of a page, found by its name or, with a type, the first of that type
    // inside it.
    template <typename T = QWidget> T* widget(SettingsPage page, const QString& name)
    {
        // Selecting the page and processing events makes sure its widgets exist and are laid out
        // before the search. With an empty name, findChild returns the first T of any name, or
        // null if there is none.
        m_view.selectPage(page);
        QCoreApplication::processEvents();
        return m_view.pageView(page)->findChild<T*>(name);
    }
    QPoint centreOf(const QWidget* widget) const { return toScreen(widget, widget->rect().center()); }
    QPoint toScreen(const QWidget* widget, QPoint point) const
    {
        // mapTo gives the point's offset inside the view, and adding the frame's top-left turns it
        // into root coordinates. For example, 30,40 in the view with the frame at 500,200 becomes
        // 530,240.
        return m_frame.topLeft() + widget->mapTo(&m_view, point);
    }
    // The colour a chosen sidebar row shows, which waitForChosen looks for.
    QColor highlight() const { return m_view.palette().color(QPalette::Active, QPalette::Highlight); }

private:
    QRect m_frame;
    AnnotateState m_state;
    SettingsView m_view;
};

class SettingsE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid temporary directory, Prefs would have nowhere isolated to store.
        ASSERT_TRUE(m_prefs.isValid());
        Prefs::useConfigDir(m_prefs.path());
        // Prefs in this process backs the offscreen SettingsView that Layout builds.
        Prefs::registerDefaults();
        // A grey window over the whole 1920x1080 screen gives every pixel check a known colour
        // behind the program's windows.
        backdrop = showColourWindow({0, 0, 1920, 1080}, kGrey);
    }
    void TearDown() override
    {
        // The app is stopped first. The terminal then gets three seconds to finish after
        // terminate.
        app.stop();
        if (m_xterm.state() != QProcess::NotRunning) {
            m_xterm.terminate();
            m_xterm.waitForFinished(3000);
        }
    }

    // The program's own INI file under the config directory App gives it, separate from this
    // process's m_prefs.
    QString settingsFile() const { return app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"); }
    void setPreference(const QString& key, const QVariant& value) const
    {
        // The value reaches the file when this QSettings is destroyed, so calling this before
        // startApp lets the program read it at launch.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QVariant storedValue(const QString& key) const
    {
        // A new QSettings for each read sees whatever the program has written since.
        return QSettings(settingsFile(), QSettings::IniFormat).value(key);
    }
    void startApp()
    {
        ASSERT_TRUE(app.start());
        // The program logs this line once started, and the whole log is printed if it never comes.
        ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v"))) << app.log().join(u'\n').toStdString();
    }

    // Waits for the window to show where it comes to rest, and lays its view out here.
    std::unique_ptr<Layout> waitForWindow()
    {
        // last holds the most recent frame, absent while no window is visible. unchanged measures
        // how long that frame has stayed the same.
        std::optional<QRect> last;
        QElapsedTimer unchanged;
        const bool settled = waitUntil(
            [&] {
                const std::optional<QRect> frame = visibleWindowNamed(app.pid(), kWindow);
                // Any change, including the window appearing or vanishing, restarts the timer, and
                // the first poll starts it. For example, a window the window manager moves 50 ms
                // after mapping is counted from the move.
                if (frame != last || !unchanged.isValid()) {
                    last = frame;
                    unchanged.start();
                }
                // The window is settled only if it is visible and unchanged for at least 200 ms.
                return last && unchanged.elapsed() >= 200;
            },
            8s);
        // After 8 s without a settled window the caller gets null, which its ASSERT_TRUE(layout)
        // reports.
        if (!settled)
            return nullptr;
        auto layout = std::make_unique<Layout>(*last);
        // A mismatch is recorded but the layout is still returned, since its offsets may then be
        // wrong.
        EXPECT_TRUE(layout->matches()) << "the layout here is the one on the screen";
        return layout;
    }
    bool waitForNoWindow(const QString& name = kWindow)
    {
        return waitUntil([&] { return !visibleWindowNamed(app.pid(), name); }, 5s);
    }
    // The page's row in the sidebar shows as chosen.
    bool waitForChosen(const Layout& layout, SettingsPage page)
    {
        // The row counts as chosen when its pixel comes within 40 of the highlight colour within 3
        // s.
        return waitForPixel(layout.sidebarRow(page), layout.highlight(), 3s, 40);
    }

    // A terminal of another program, in front and with the keyboard.
    void startXterm()
    {
        // An 80x20 xterm at +40+40 with a fixed title, so xdotool can find it by name.
        m_xterm.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("80x20+40+40"),
                                                QStringLiteral("-title"), QStringLiteral("other program")});
        ASSERT_TRUE(m_xterm.waitForStarted(5000));
        QByteArray id;
        ASSERT_TRUE(waitUntil(
            [&] {
                id = commandOutput(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("other program")})
                         .trimmed();
                // An empty search result means the window is not yet visible, so the wait keeps
                // polling.
                return !id.isEmpty();
            },
            8s));
        // If the search prints several ids, the first line is used.
        m_xtermWindow = QString::fromLatin1(id.split('\n').first());
        focusXterm();
    }
    void focusXterm()
    {
        // The activation alone is not trusted: the wait compares the focused window's id text with
        // the terminal's.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_xtermWindow});
        ASSERT_TRUE(waitUntil([&] {
            return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() ==
                   m_xtermWindow.toLatin1();
        }));
    }
    // The number of times the log has the line.
    qsizetype logged(const QString& line) { return app.log().count(line); }
    // QStringList::count counts exactly equal lines, so this waits until the line has appeared
    // more often than before.
    bool waitForMore(const QString& line, qsizetype than, std::chrono::milliseconds timeout = 5s)
    {
        return waitUntil([&] { return logged(line) > than; }, timeout);
    }

    std::unique_ptr<QWidget> backdrop;
    App app;

private:
    QTemporaryDir m_prefs;
    QProcess m_xterm;
    QString m_xtermWindow;
};

void click(QPoint point)
{
    // The move and the button-1 click go in one xdotool call, so nothing can move the pointer in
    // between.
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

TEST_F(SettingsE2eTest, OpensInFrontOnGeneralAndReopensOnThePageLeftOpen)
{
    startApp();
    // The terminal takes the keyboard first, so hasKeyboard later shows that the settings window
    // took it away.
    startXterm();
    // The first opening goes through the URL form; the reopen below uses the --settings option.
    ASSERT_EQ(app.runAgain({QStringLiteral("scrivio://settings")}), 0);
    std::unique_ptr<Layout> layout = waitForWindow();
    ASSERT_TRUE(layout);
    EXPECT_TRUE(waitUntil([&] { return hasKeyboard(app); })) << "the window is the active one";
    EXPECT_TRUE(waitForChosen(*layout, SettingsPage::general));

    click(layout->sidebarTitle(SettingsPage::zoom));
    ASSERT_TRUE(waitForChosen(*layout, SettingsPage::zoom));
    // Ctrl+W closes the window, and the chosen page is expected to survive into the reopen.
    typeKeys(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(waitForNoWindow());

    // The terminal is given the focus again, so the reopened window must come to the front by
    // itself.
    focusXterm();
    ASSERT_EQ(app.runAgain({QStringLiteral("--settings")}), 0);
    layout = waitForWindow();
    ASSERT_TRUE(layout);
    EXPECT_TRUE(waitUntil([&] { return hasKeyboard(app); })) << "in front of the terminal again";
    EXPECT_TRUE(waitForChosen(*layout, SettingsPage::zoom)) << "the page chosen before closing";
    // Only one row may look chosen: the general row must not keep the highlight colour.
    EXPECT_FALSE(isNear(rootPixel(layout->sidebarRow(SettingsPage::general)), layout->highlight(), 40));
}

TEST_F(SettingsE2eTest, TheOpacitySliderStoresAtOnceAndTheHighlightFollows)
{
    startApp();
    // The URL turns the highlight on before the settings window opens.
    ASSERT_EQ(app.runAgain({QStringLiteral("scrivio://highlight")}), 0);
    ASSERT_EQ(app.runAgain({QStringLiteral("--settings")}), 0);
    std::unique_ptr<Layout> layout = waitForWindow();
    ASSERT_TRUE(layout);
    click(layout->sidebarTitle(SettingsPage::highlight));
    ASSERT_TRUE(waitForChosen(*layout, SettingsPage::highlight));

    // The highlight on the grey desktop, away from the window, at the stored 0.35.
    const QPoint away(200, 950);
    // The highlight is drawn around the pointer, so it is moved over plain backdrop away from the
    // window. Red above 0x80 + 20 shows the highlight is there.
    moveMouse(away);
    ASSERT_TRUE(waitUntil([&] { return qRed(rootPixel(away)) > kGrey.red() + 20; })) << std::hex << rootPixel(away);
    const QRgb before = rootPixel(away);

    const auto* row = layout->widget<SliderRow>(SettingsPage::highlight, QStringLiteral("hlOpacity"));
    ASSERT_NE(row, nullptr);
    const QSlider* slider = row->slider();
    // A QStyleOptionSlider filled from the slider's current range and position lets the style
    // report where the handle is drawn.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QPoint handle = layout->toScreen(
        slider, slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center());
    // Dragging the handle 80 pixels right must raise the stored opacity above 0.6 from the default
    // 0.35, without any save step.
    dragPointer(handle, handle + QPoint(80, 0));
    EXPECT_TRUE(waitUntil([&] { return storedValue(QStringLiteral("hlOpacity")).toDouble() > 0.6; }))
        << storedValue(QStringLiteral("hlOpacity")).toString().toStdString();

    // Moving the pointer back to the same spot redraws the highlight there, and its red must rise
    // by more than 20 over the earlier reading.
    moveMouse(away);
    EXPECT_TRUE(waitUntil([&] { return qRed(rootPixel(away)) > qRed(before) + 20; }))
        << "a stronger yellow without a restart: " << std::hex << before << " then " << rootPixel(away);
}

TEST_F(SettingsE2eTest, ARecordedShortcutWorksAtOnceAndTheOldOneNoLonger)
{
    startApp();
    ASSERT_EQ(app.runAgain({QStringLiteral("--settings")}), 0);
    std::unique_ptr<Layout> layout = waitForWindow();
    ASSERT_TRUE(layout);
    click(layout->sidebarTitle(SettingsPage::shortcuts));
    ASSERT_TRUE(waitForChosen(*layout, SettingsPage::shortcuts));
    // An empty name finds the page's first ShortcutRecorder, which must belong to annotate.
    const auto* recorder = layout->widget<ShortcutRecorder>(SettingsPage::shortcuts, QString());
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(recorder->action(), HotKeyAction::annotate);
    click(layout->centreOf(recorder->recordButton()));
    // The log line confirms that recording started before any key is typed.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("recording the shortcut of annotate")));

    typeKeys(QStringLiteral("ctrl+alt+j"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("shortcut of annotate: Ctrl+Alt+J")));
    // The new shortcut is stored as this exact serialised value.
    EXPECT_TRUE(waitUntil([&] {
        return storedValue(QStringLiteral("hotkey.annotate")).toByteArray() ==
               QByteArray(R"({"keyCode":38,"modifiers":6144})");
    })) << storedValue(QStringLiteral("hotkey.annotate")).toString().toStdString();

    // The terminal takes the keyboard, so the shortcuts below must work as global hotkeys.
    startXterm();
    const QString annotate = QStringLiteral("action annotate");
    // The current count of annotate actions, which the checks below compare against.
    const qsizetype annotations = logged(annotate);
    typeKeys(QStringLiteral("ctrl+alt+a"));
    // A later shortcut's action: the one before it was handled, or went to the terminal.
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action timer")));
    // The old default must not have added an annotate action.
    EXPECT_EQ(logged(annotate), annotations) << "Ctrl+Alt+A no longer annotates";

    typeKeys(QStringLiteral("ctrl+alt+j"));
    EXPECT_TRUE(waitForMore(annotate, annotations)) << "Ctrl+Alt+J typed into the terminal annotates";
    // The canvas window appearing shows that the new shortcut did more than log. The second press
    // below must close it again.
    EXPECT_TRUE(waitUntil([&] { return !visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
    typeKeys(QStringLiteral("ctrl+alt+j"));
    EXPECT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
}

TEST_F(SettingsE2eTest, WhileRecordingAShortcutInUseIsRecordedInsteadOfPerformed)
{
    startApp();
    ASSERT_EQ(app.runAgain({QStringLiteral("--settings")}), 0);
    std::unique_ptr<Layout> layout = waitForWindow();
    ASSERT_TRUE(layout);
    click(layout->sidebarTitle(SettingsPage::shortcuts));
    ASSERT_TRUE(waitForChosen(*layout, SettingsPage::shortcuts));
    // The row named hotkey.whiteboard is dereferenced directly, then searched for its recorder.
    const auto* whiteboard = layout->widget<QWidget>(SettingsPage::shortcuts, QStringLiteral("hotkey.whiteboard"))
                                 ->findChild<ShortcutRecorder*>();
    ASSERT_NE(whiteboard, nullptr);
    click(layout->centreOf(whiteboard->recordButton()));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("recording the shortcut of whiteboard")));

    // Ctrl+Alt+H is already in use, by the highlight as the comment below says, yet while
    // recording it must be recorded rather than performed.
    typeKeys(QStringLiteral("ctrl+alt+h"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("shortcut of whiteboard: Ctrl+Alt+H")));
    // Once recording has ended the shortcuts work again: a later one's action is the sign that the
    // highlight's would have shown by now.
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action timer")));
    EXPECT_FALSE(app.hasLogged(QStringLiteral("action highlight"))) << "the highlight did not toggle";
    // The whole root window tree is listed, so a window named Scrivio cursor effects anywhere in
    // it would fail the check.
    const QString tree = QString::fromUtf8(
        commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}));
    EXPECT_FALSE(tree.contains(QStringLiteral("\"Scrivio cursor effects\""))) << "the highlight is still off";
    // Both actions have Ctrl+Alt+H now; the highlight, earlier in the list, keeps it.
    EXPECT_TRUE(app.hasLogged(QStringLiteral(R"(hotkeys failed: ["whiteboard"])")));
}

TEST_F(SettingsE2eTest, RestoreDefaultsCancelledKeepsEverythingAndConfirmedBringsTheDefaultsBack)
{
    // Both values are written to the file before launch, so the program starts with them.
    setPreference(QStringLiteral("hlOpacity"), 0.8);
    setPreference(QStringLiteral("hotkey.annotate"), QByteArray(R"({"keyCode":38,"modifiers":6144})"));
    startApp();
    ASSERT_EQ(app.runAgain({QStringLiteral("--settings")}), 0);
    std::unique_ptr<Layout> layout = waitForWindow();
    ASSERT_TRUE(layout);
    const auto* restore = layout->widget<QPushButton>(SettingsPage::general, QStringLiteral("restoreDefaults"));
    ASSERT_NE(restore, nullptr);
    const QString confirmation = QStringLiteral("Restore default settings?");

    // The confirmation is a separate window, found by its title.
    click(layout->centreOf(restore));
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(app.pid(), confirmation).has_value(); }, 5s));
    // Escape cancels the dialog.
    typeKeys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForNoWindow(confirmation));
    // The stored shortcut still annotates: nothing was reset.
    const QString annotate = QStringLiteral("action annotate");
    // Pressing the stored shortcut twice proves it still works and toggles annotate off again.
    qsizetype annotations = logged(annotate);
    typeKeys(QStringLiteral("ctrl+alt+j"));
    ASSERT_TRUE(waitForMore(annotate, annotations));
    typeKeys(QStringLiteral("ctrl+alt+j"));
    ASSERT_TRUE(waitForMore(annotate, annotations + 1));
    EXPECT_DOUBLE_EQ(storedValue(QStringLiteral("hlOpacity")).toDouble(), 0.8);

    // Bringing the window back restores its keyboard focus. The earlier layout is reused, which
    // relies on the window opening at the same frame.
    ASSERT_EQ(app.runAgain({QStringLiteral("--settings")}), 0);
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(app); }));
    click(layout->centreOf(restore));
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(app.pid(), confirmation).has_value(); }, 5s));
    // Alt+R confirms the dialog this time.
    typeKeys(QStringLiteral("alt+r"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("settings restored to their defaults")));
    // After the restore the shortcut's key is gone from the file.
    EXPECT_TRUE(waitUntil([&] { return !storedValue(QStringLiteral("hotkey.annotate")).isValid(); }));
    // Pointing this process's Prefs at the program's directory reads its file, where hlOpacity
    // must be back at the default 0.35.
    Prefs::useConfigDir(app.configDir());
    Prefs::registerDefaults();
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::hlOpacity), 0.35);

    annotations = logged(annotate);
    // The default Ctrl+Alt+A annotates again. The second press toggles annotate back off.
    typeKeys(QStringLiteral("ctrl+alt+a"));
    EXPECT_TRUE(waitForMore(annotate, annotations)) << "Ctrl+Alt+A annotates again";
    typeKeys(QStringLiteral("ctrl+alt+a"));
}

} // namespace
} // namespace scrivio::e2e
