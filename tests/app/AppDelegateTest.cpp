/*
 * Drives AppDelegate against the fake platform: a burst of display signals rebuilds once, a
 * display change or a compositor change restarts the zoom in its mode, and every way of opening
 * the settings shows their window. Program output is read from captured stdout and matching lines
 * are counted with timesIn. Most tests end by switching off what they switched on, since the
 * controllers come from shared() accessors and so persist from test to test.
 */
#include "app/AppDelegate.h"

#include "app/Features.h"
#include "core/Screens.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/AnnotationSession.h"
#include "ui/cursor/CursorEffectsSession.h"
#include "ui/cursor/CursorOverlayController.h"
#include "ui/cursor/CursorOverlayView.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/timer/PresentationTimer.h"
#include "ui/timer/TimerPill.h"
#include "ui/toast/Toast.h"
#include "ui/zoom/ZoomController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <functional>

namespace scrivio {
namespace {

class AppDelegateTest : public test::PrefsFixture {};

qsizetype timesIn(const std::string& output, const std::string& line)
{
    qsizetype count = 0;
    // Searching again from one past each match counts every occurrence, overlapping ones included.
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
        ++count;
    return count;
}

TEST_F(AppDelegateTest, OneRebuildForEachBurstOfScreenSignals)
{
    AppDelegate delegate({});
    delegate.launched();
    AnnotateController& annotate = AnnotateController::shared();
    annotate.show();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The fake platform's two screens are needed for the burst and the per-display canvas count.
    ASSERT_EQ(screens.size(), 2);
    // What one display change brings from the X server: a screen, the others' geometry, the primary.
    auto burst = [&] {
        Q_EMIT qGuiApp->screenAdded(screens[1]);
        Q_EMIT screens[0]->geometryChanged(screens[0]->geometry());
        Q_EMIT screens[1]->geometryChanged(screens[1]->geometry());
        Q_EMIT qGuiApp->primaryScreenChanged(screens[0]);
    };

    qputenv("QUELVIX_STDOUT", "");
    testing::internal::CaptureStdout();
    burst();
    QCoreApplication::processEvents();
    // The second pass runs whatever the first one queued, so a deferred rebuild has happened
    // before the output is read.
    QCoreApplication::processEvents();
    const std::string first = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // Two bursts before any event is processed must still give one rebuild.
    burst();
    burst();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const std::string second = testing::internal::GetCapturedStdout();
    qunsetenv("QUELVIX_STDOUT");

    EXPECT_EQ(timesIn(first, "displays changed"), 1) << first;
    EXPECT_EQ(timesIn(second, "displays changed"), 1) << second;
    EXPECT_TRUE(annotate.isActive());
    // The canvases are counted after the rebuild: one for each of the two screens.
    EXPECT_EQ(annotate.session()->views().size(), 2) << "a canvas for each display after the rebuild";
    annotate.hide();
}

TEST_F(AppDelegateTest, ADisplayChangeRestartsTheZoomInItsModeWithoutZoomOff)
{
    AppDelegate delegate({});
    delegate.launched();
    ZoomController& zoom = ZoomController::shared();
    // Starts the full-screen zoom through the same path as its hot key.
    Features::perform(HotKeyAction::zoomFullScreen);
    ASSERT_TRUE(zoom.isActive());
    // The tray's check marks.
    EXPECT_TRUE(Features::isOn(HotKeyAction::zoomFullScreen));
    EXPECT_FALSE(Features::isOn(HotKeyAction::zoom));
    // Saved so that the restart's stop and start can be counted.
    const quint64 generation = zoom.generation();

    // Flushed first, so output printed earlier does not end up in the captured text.
    std::fflush(stdout);
    qputenv("QUELVIX_STDOUT", "");
    testing::internal::CaptureStdout();
    // The primary-screen signal alone is the display change here.
    Q_EMIT qGuiApp->primaryScreenChanged(QGuiApplication::screens().at(0));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const std::string output = testing::internal::GetCapturedStdout();
    qunsetenv("QUELVIX_STDOUT");

    EXPECT_TRUE(zoom.isActive());
    EXPECT_TRUE(zoom.isFullScreen());
    EXPECT_GT(zoom.generation(), generation) << "started again";
    // The restart shows the start's toast once and no "Zoom off", as it stops silently.
    EXPECT_EQ(timesIn(output, "toast: Full-screen zoom  \u00B7  Ctrl+Alt + scroll"), 1) << output;
    EXPECT_EQ(timesIn(output, "toast: Zoom off"), 0) << output;
    // The fake pointer rests at (0, 0), on no display: the zoom stays on the primary one.
    EXPECT_EQ(zoom.generation(), generation + 2) << "one stop and one start";
    // A lens request while the full-screen zoom is on switches the mode in place; the second one
    // stops it.
    Features::perform(HotKeyAction::zoom);
    EXPECT_TRUE(Features::isOn(HotKeyAction::zoom)) << "switched to the lens";
    EXPECT_FALSE(Features::isOn(HotKeyAction::zoomFullScreen));
    Features::perform(HotKeyAction::zoom);
    EXPECT_FALSE(Features::isOn(HotKeyAction::zoom));
}

TEST_F(AppDelegateTest, ACompositorStoppingAndStartingRemakesWhatShows)
{
    AppDelegate delegate({});
    delegate.launched();
    auto& windows = static_cast<FakePlatform&>(Platform::instance()).fakeWindows();
    // The pointer is placed on a display, so the features that depend on it have one to use.
    windows.setPointer({500, 500});
    CursorOverlayController& cursor = CursorOverlayController::shared();
    Features::perform(HotKeyAction::highlight);
    Features::perform(HotKeyAction::spotlight);
    Features::perform(HotKeyAction::timer);
    Features::perform(HotKeyAction::zoom);
    ASSERT_TRUE(cursor.spotlightOn());
    ZoomController& zoom = ZoomController::shared();
    const quint64 zoomed = zoom.generation();
    OverlayPanel* pill = PresentationTimer::shared().pill()->panel();
    // Reads the shape the fake window system recorded for a window; empty means unshaped.
    const auto shapeOf = [&](const QWidget* window) { return windows.record(window->windowHandle()).visibleShape; };
    const auto shownCursorPanels = [&] {
        int shown = 0;
        for (const QScreen* screen : QGuiApplication::screens())
            shown += cursor.session()->viewOn(Screens::displayID(screen))->window()->isVisible();
        return shown;
    };
    ASSERT_TRUE(shapeOf(pill).isEmpty()) << "blended while a compositor runs";
    ASSERT_EQ(shownCursorPanels(), 2);

    std::fflush(stdout);
    qputenv("QUELVIX_STDOUT", "");
    testing::internal::CaptureStdout();
    // The change is handled at once: the output is read without processing events.
    windows.setCompositor(false);
    const std::string output = testing::internal::GetCapturedStdout();
    qunsetenv("QUELVIX_STDOUT");
    EXPECT_FALSE(cursor.spotlightOn()) << "it would turn the displays black";
    EXPECT_EQ(timesIn(output, "toast: Spotlight needs a compositing manager"), 1) << output;
    EXPECT_TRUE(cursor.highlightOn());
    // Opaque highlight rings show only on the display under the pointer.
    EXPECT_EQ(shownCursorPanels(), 1) << "opaque rings, only on the display with the pointer";
    EXPECT_FALSE(shapeOf(pill).isEmpty()) << "the pill is shaped to its capsule at once";
    EXPECT_FALSE(shapeOf(Toast::panel()).isEmpty());
    EXPECT_TRUE(zoom.isActive());
    // A higher generation shows the lens went through stop and start again.
    EXPECT_GT(zoom.generation(), zoomed) << "the lens started again, shaped";

    // With the compositor back, the shapes are cleared and the panels show on every display again.
    windows.setCompositor(true);
    EXPECT_TRUE(shapeOf(pill).isEmpty());
    EXPECT_EQ(shownCursorPanels(), 2) << "translucent again, on every display";
    Features::perform(HotKeyAction::zoom);
    Features::perform(HotKeyAction::highlight);
    Features::perform(HotKeyAction::timer);
}

TEST_F(AppDelegateTest, EveryEntryPointOpensTheSettingsWindow)
{
    AppDelegate delegate({});
    delegate.launched();
    // A second delegate holds the --settings argument; only the last entry launches it.
    AppDelegate withOption({QStringLiteral("scrivio"), QStringLiteral("--settings")});
    const struct {
        const char* what;
        std::function<void()> open;
    } entries[] = {
        {"the settings URL", [&] { delegate.handleUrls({QStringLiteral("scrivio://settings")}); }},
        {"a second launch", [&] { delegate.reopen(); }},
        {"the toolbar's gear, which ends annotating first",
         [] {
             AnnotateController::shared().show();
             AnnotateController::shared().openSettings();
             EXPECT_FALSE(AnnotateController::shared().isActive());
         }},
        {"--settings at launch", [&] { withOption.launched(); }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.what);
        // Closing first means each entry has to open the window itself for the checks to pass.
        if (SettingsWindow::view())
            SettingsWindow::view()->close();
        entry.open();
        ASSERT_NE(SettingsWindow::view(), nullptr);
        EXPECT_TRUE(SettingsWindow::view()->isVisible());
    }
    SettingsWindow::view()->close();
}

} // namespace
} // namespace scrivio
