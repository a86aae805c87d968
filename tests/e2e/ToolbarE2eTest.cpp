/*
 * Drives the running app from outside with X input (keys, clicks, drags) and judges the result by
 * root-window pixels and the clipboard. Each test paints a full-screen backdrop, starts the app
 * and opens the annotate toolbar. It finds the toolbar's buttons by building a matching
 * AnnotateToolbar view in this process, whose Prefs read defaults from a fresh temporary
 * directory, and mapping that view's control rects onto the on-screen window frame.
 * waitForPlacement waits for that frame to stop moving before the mapping is taken.
 */
#include "E2eSupport.h"
#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/InertToolbarController.h"
#include "ui/annotate/ToolbarWindows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

// Fills the whole screen, so any pixel not covered by a toolbar or a stroke reads as this colour.
const QColor kBackdrop(0x30, 0x50, 0xA0);
const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kGreen(0x34, 0xC7, 0x59);
// The capsule's dark grey at 0.95 over the backdrop.
const QColor kCapsule(32, 34, 37);
// The centring and edge-offset checks below are computed from this size.
const QSize kScreen(1920, 1080);

// One toolbar window as the X server shows it, with its controls where the toolbar's own layout puts
// them: a view of the same part, laid out in this process on the same display, gives their places.
struct Placement {
    QRect frame;
    QHash<QString, QPoint> controls;

    // Inside the capsule, in its padding left of the first control: only the capsule's fill shows.
    QPoint capsulePoint() const { return {frame.x() + 13, frame.y() + frame.height() / 2}; }
    // In the transparent margin, away from the capsule's shadow.
    QPoint marginPoint() const { return frame.topLeft() + QPoint(2, 2); }
    // An id the view lacks yields (-1,-1), a point off the screen, rather than failing here.
    QPoint control(const QString& id) const { return controls.value(id, QPoint(-1, -1)); }
};

// Gives nullopt while the app's pid has no visible window with the part's title. The view is built
// over a fresh state and an inert controller, and only its geometry is used. A size mismatch is
// recorded as a non-fatal failure, and the placement is still returned.
std::optional<Placement> placementOf(const App& app, const ToolbarPart& part)
{
    const std::optional<QRect> frame = visibleWindowNamed(app.pid(), ToolbarWindows::windowTitle(part));
    if (!frame)
        return std::nullopt;
    AnnotateState state;
    InertToolbarController controller;
    AnnotateToolbar view(state, controller, part);
    EXPECT_EQ(view.sizeHint(), frame->size()) << "the layout here is the one on the screen";
    Placement placement{*frame, {}};
    for (const AnnotateToolbar::Control& control : view.controls())
        placement.controls.insert(control.id, frame->topLeft() + control.rect.center().toPoint());
    return placement;
}

// Waits for the part's window to show, and for its capsule to be painted where it comes to rest.
std::optional<Placement> waitForPlacement(const App& app, const ToolbarPart& part)
{
    // Rows and the pill slide in: the frame has settled once it stays the same for 150 ms.
    std::optional<QRect> last;
    // Stays invalid until the first poll, so the first poll always starts it.
    QElapsedTimer unchanged;
    const bool settled = waitUntil(
        [&] {
            const std::optional<QRect> frame = visibleWindowNamed(app.pid(), ToolbarWindows::windowTitle(part));
            // A missing window is a frame value too, so the window vanishing also restarts the 150
            // ms count; success also needs last to hold a frame.
            if (frame != last || !unchanged.isValid()) {
                last = frame;
                unchanged.start();
            }
            return last && unchanged.elapsed() >= 150;
        },
        5s);
    return settled ? placementOf(app, part) : std::nullopt;
}

bool waitForNoWindow(const App& app, const ToolbarPart& part)
{
    // True once no such window is visible; false after 5 s.
    return waitUntil([&] { return !visibleWindowNamed(app.pid(), ToolbarWindows::windowTitle(part)); }, 5s);
}

void click(QPoint point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

QImage clipboardImage()
{
    // A missing or unreadable PNG gives a null QImage, which the copy test polls on.
    return QImage::fromData(commandOutput(QStringLiteral("xclip"),
                                          {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                           QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")}),
                            "PNG");
}

class ToolbarE2eTest : public ::testing::Test {
protected:
    // Tests call this before app.start(), so the app reads the value when it launches.
    void setPreference(const QString& key, const QVariant& value)
    {
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    void SetUp() override
    {
        backdrop = showColourWindow(QRect(QPoint(0, 0), kScreen), kBackdrop);
        movePointer({960, 540});
        // If the temporary directory could not be made, SetUp stops here and Prefs is never
        // redirected.
        ASSERT_TRUE(m_settings.isValid());
        Prefs::useConfigDir(m_settings.path());
        Prefs::registerDefaults();
    }

    // Starts annotating and returns the main bar once it is placed and faded in.
    Placement startAnnotating()
    {
        typeKeys(QStringLiteral("ctrl+alt+a"));
        const std::optional<Placement> bar = waitForPlacement(app, ToolbarPart::main());
        EXPECT_TRUE(bar);
        // An empty Placement has no controls, which the first test asserts against.
        if (!bar)
            return {};
        // The capsule point reaching the capsule colour marks the fade-in as done.
        EXPECT_TRUE(waitForPixel(bar->capsulePoint(), kCapsule)) << std::hex << rootPixel(bar->capsulePoint());
        return *bar;
    }

    std::unique_ptr<QWidget> backdrop;
    App app;

private:
    // Where this process's own toolbar views read their settings: the defaults.
    QTemporaryDir m_settings;
};

TEST_F(ToolbarE2eTest, TheBarsButtonsPickToolsAndColoursAndItStaysOutOfScreenshots)
{
    // Keeps the bar open while the pointer works far from it; the pill test shows the folding this
    // turns off.
    setPreference(QStringLiteral("annotateToolbarAutoCollapse"), false);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    const Placement bar = startAnnotating();
    ASSERT_FALSE(bar.controls.isEmpty());
    // A tolerance of 1 allows for rounding when the frame's width is odd.
    EXPECT_NEAR(bar.frame.center().x(), kScreen.width() / 2, 1) << "centred";
    // With a 1080-high screen the frame's bottom edge must be at 1068.
    EXPECT_EQ(bar.frame.y() + bar.frame.height(), kScreen.height() - 12) << "12 points above the bottom";
    EXPECT_TRUE(isNear(rootPixel(bar.marginPoint()), kBackdrop))
        << "the margin does not show, also without a compositor " << std::hex << rootPixel(bar.marginPoint());

    click(bar.control(QStringLiteral("tool.rect")));
    dragPointer({300, 300}, {500, 450});
    // The drag spans x 300..500 and y 300..450, so (300,375) is on the left edge halfway down and
    // (400,375) is inside.
    EXPECT_TRUE(waitForPixel({300, 375}, kRed)) << "a rectangle's left edge " << std::hex << rootPixel({300, 375});
    EXPECT_FALSE(isNear(rootPixel({400, 375}), kRed)) << "and no fill";

    click(bar.control(QStringLiteral("style")));
    const std::optional<Placement> row = waitForPlacement(app, ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::style)));
    ASSERT_TRUE(row);
    // The offsets compare window frames, which include the transparent margins, not the capsules
    // themselves.
    EXPECT_EQ(row->frame.y() + row->frame.height(), bar.frame.y() + 14) << "6 points of gap above the bar";
    EXPECT_TRUE(waitForPixel(row->capsulePoint(), kCapsule)) << std::hex << rootPixel(row->capsulePoint());
    click(row->control(QStringLiteral("swatch.2")));
    dragPointer({600, 300}, {800, 450});
    EXPECT_TRUE(waitForPixel({600, 375}, kGreen)) << "the next stroke in the swatch's colour";

    // Tab goes to the canvas, which still has the keyboard after the clicks on the toolbar.
    typeKeys(QStringLiteral("Tab"));
    // The first Tab hides the bar and the second brings it back, both checked at the bar's old
    // capsule point.
    ASSERT_TRUE(waitForNoWindow(app, ToolbarPart::main()));
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kBackdrop));
    typeKeys(QStringLiteral("Tab"));
    ASSERT_TRUE(waitForPlacement(app, ToolbarPart::main()));
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kCapsule));

    typeKeys(QStringLiteral("ctrl+c"));
    // The bar is watched on screen until the picture is on the clipboard: it must show all along.
    QImage copied;
    // Each poll samples the capsule 20 times before reading the clipboard; barGone counts the
    // samples where the capsule did not show.
    int looks = 0, barGone = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (int i = 0; i < 20; ++i) {
                ++looks;
                barGone += !isNear(rootPixel(bar.capsulePoint()), kCapsule);
            }
            copied = clipboardImage();
            return !copied.isNull();
        },
        5s))
        << "a PNG on the clipboard";
    EXPECT_EQ(barGone, 0) << "the bar left the screen in " << barGone << " of " << looks << " looks";
    ASSERT_EQ(copied.size(), kScreen);
    EXPECT_TRUE(isNear(copied.pixel(300, 375), kRed)) << "with the drawing";
    // The bar showed throughout, yet the capture has backdrop at its capsule point, so the toolbar
    // window is left out of the picture.
    EXPECT_TRUE(isNear(copied.pixel(bar.capsulePoint()), kBackdrop))
        << "without the toolbar " << std::hex << copied.pixel(bar.capsulePoint());
}

TEST_F(ToolbarE2eTest, TheBarFoldsIntoAPillWhileThePointerIsAwayAndOpensWhenItComesNear)
{
    // No preference is written, so the app runs with its default auto-collapse.
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    const Placement bar = startAnnotating();

    // Far above the bar at the bottom, so the bar counts as away from the pointer.
    movePointer({960, 200});
    const std::optional<Placement> pill = waitForPlacement(app, ToolbarPart::pill());
    ASSERT_TRUE(pill);
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kBackdrop)) << "the bar fades out";
    EXPECT_TRUE(waitForPixel(pill->frame.center(), kCapsule, 2s)) << std::hex << rootPixel(pill->frame.center());

    // 60 points above the pill's centre already counts as near enough to open the bar.
    movePointer(pill->frame.center() - QPoint(0, 60));
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kCapsule)) << "the bar is back";
    EXPECT_TRUE(waitForNoWindow(app, ToolbarPart::pill())) << "and the pill gone";
}

TEST_F(ToolbarE2eTest, TheFlipButtonMovesTheBarToTheTopForTheNextSessionToo)
{
    setPreference(QStringLiteral("annotateToolbarAutoCollapse"), false);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    const Placement bottom = startAnnotating();

    click(bottom.control(QStringLiteral("drawer.more")));
    const std::optional<Placement> more = waitForPlacement(app, ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::more)));
    ASSERT_TRUE(more);
    click(more->control(QStringLiteral("flip")));
    // Waits only for the frame to reach the top; waitForPlacement then waits for it to stop
    // moving.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<QRect> frame =
            visibleWindowNamed(app.pid(), ToolbarWindows::windowTitle(ToolbarPart::main()));
        return frame && frame->y() == 12;
    })) << "12 points below the top";
    const std::optional<Placement> top = waitForPlacement(app, ToolbarPart::main());
    ASSERT_TRUE(top);
    EXPECT_TRUE(waitForPixel(top->capsulePoint(), kCapsule));
    EXPECT_TRUE(waitForPixel(bottom.capsulePoint(), kBackdrop));

    // This press ends the session; startAnnotating presses it again to begin the next one.
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitForNoWindow(app, ToolbarPart::main()));
    const Placement next = startAnnotating();
    // The flip persists: the new session's bar opens at the top without another click.
    EXPECT_EQ(next.frame.y(), 12) << "the next session starts at the top";
}

} // namespace
} // namespace scrivio::e2e
