/*
 * End-to-end tests of an annotation session in the running app: each test starts the app, opens
 * annotating with ctrl+alt+a, drives it with typed keys, clicks and drags, and judges the result
 * by screen pixels, the clipboard or the saved file. startAnnotating must come first in every
 * test. drawStroke leaves a red line whose middle (400, 300) later checks read. waitForKeysHandled
 * acts as a barrier after keys whose effect shows nowhere on screen. Helpers that assert are
 * wrapped in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT inside a void helper only returns
 * from the helper, not from the test.
 */
#include "E2eSupport.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

// kRed is the pen colour every pixel check expects; kBackdrop fills the window placed under the
// drawing in the screenshot test.
const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kBackdrop(0x30, 0x50, 0xA0);

void startAnnotating(App& app)
{
    // The launch line is awaited before the shortcut is typed, and the session counts as started
    // once the process shows any visible window, within 5 s.
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action annotate")));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowsOf(app.pid()).isEmpty(); }, 5s));
}

// A stroke from (300, 300) to (500, 300) with the pen, in the default red.
void drawStroke()
{
    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {500, 300});
    // On failure the pixel actually found is printed in hex.
    ASSERT_TRUE(waitForPixel({400, 300}, kRed)) << std::hex << rootPixel({400, 300});
}

void clickAt(QPoint point)
{
    // Move and click go in one xdotool call, so the click lands at the given root coordinates.
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// Shows and hides the white board, waiting for each: every key typed before has been handled since.
void waitForKeysHandled()
{
    // (1500, 900) lies away from every drawing these tests make, so white there can only come from
    // the board.
    const QPoint board(1500, 900);
    typeKeys(QStringLiteral("w"));
    ASSERT_TRUE(waitForPixel(board, Qt::white));
    typeKeys(QStringLiteral("w"));
    ASSERT_TRUE(waitForPixelNot(board, Qt::white));
}

bool toastShows(const App& app)
{
    // In these tests the toast is the sign that interactive mode is on.
    return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")).has_value();
}

// Starts a text at (400, 400) and types into it.
void startTyping(const QString& text)
{
    // t picks the text tool, the click at (400, 400) opens a text there, and xdotool types the
    // letters into it.
    typeKeys(QStringLiteral("t"));
    clickAt({400, 400});
    xdotool({QStringLiteral("type"), text});
}

// Esc, then a rectangle: it shows only when Esc committed the text rather than ending the session,
// which it does when the keyboard is with the canvas instead of the text.
void expectEscCommitsAndTheSessionGoesOn()
{
    typeKeys(QStringLiteral("Escape"));
    typeKeys(QStringLiteral("r"));
    // The rectangle spans x 600 to 700 and y 600 to 660, so its left edge passes (600, 630),
    // halfway down.
    dragPointer({600, 600}, {700, 660});
    EXPECT_TRUE(waitForPixel({600, 630}, kRed)) << "the session still runs " << std::hex << rootPixel({600, 630});
}

TEST(AnnotateSessionE2eTest, AClickBesideTheTextBeingTypedLeavesTheKeyboardWithIt)
{
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    // After this the text holds "ab" and has the keyboard.
    startTyping(QStringLiteral("ab"));
    // 5 points left of the text: inside its bounds grown by 4, outside the field, which starts at the text.
    clickAt({395, 415});
    // Each letter would pick a tool if the canvas had the keyboard.
    xdotool({QStringLiteral("type"), QStringLiteral("hello")});
    // Esc committing shows that "hello" went into the text, not to the canvas as tool keys.
    expectEscCommitsAndTheSessionGoesOn();
}

TEST(AnnotateSessionE2eTest, RightCtrlWithAnotherKeyIsAShortcutNotClickThrough)
{
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    ASSERT_NO_FATAL_FAILURE(drawStroke());
    // Right Ctrl and z go down together, so the key is never held alone.
    pressKey(kRightCtrlKeycode);
    xdotool({QStringLiteral("keydown"), QStringLiteral("z")});
    // The stroke from drawStroke vanishing at (400, 300) shows the undo ran.
    EXPECT_TRUE(waitForPixelNot({400, 300}, kRed)) << "Right Ctrl+Z undoes";
    // Held together for several looks at the keyboard.
    spin(300ms);
    xdotool({QStringLiteral("keyup"), QStringLiteral("z")});
    releaseKey(kRightCtrlKeycode);
    // The white board appearing shows the canvas still takes keys, so no click-through was
    // entered.
    typeKeys(QStringLiteral("w"));
    ASSERT_TRUE(waitForPixel({1500, 900}, Qt::white)) << "the canvas still has the keyboard";
    EXPECT_FALSE(toastShows(app)) << "no interactive mode, so no toast";
}

TEST(AnnotateSessionE2eTest, AfterHoldingRightCtrlTheTextBeingTypedHasTheKeyboardAgain)
{
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    startTyping(QStringLiteral("ab"));
    // The text from startTyping has the keyboard when Right Ctrl goes down.
    pressKey(kRightCtrlKeycode);
    ASSERT_TRUE(waitUntil([&] { return toastShows(app); })) << "interactive mode";
    // After release the letters must reach the text again and not pick tools.
    releaseKey(kRightCtrlKeycode);
    xdotool({QStringLiteral("type"), QStringLiteral("hello")});
    expectEscCommitsAndTheSessionGoesOn();
}

TEST(AnnotateSessionE2eTest, HoldingRightCtrlLetsAClickReachTheWindowBelowAndKeysComeBackAfter)
{
    // A real button under the canvas, with a counter that shows whether a click reached it.
    QPushButton button(QStringLiteral("below"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    button.setGeometry(200, 600, 300, 150);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The button's centre in root coordinates, the point every later click uses.
    const QPoint onButton = button.mapToGlobal(button.rect().center());

    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    // n picks the step badge tool; the badge is checked 12 points right of the click, still inside
    // it.
    typeKeys(QStringLiteral("n"));
    clickAt(onButton);
    ASSERT_TRUE(waitForPixel(onButton + QPoint(12, 0), kRed)) << "a step badge where the click was";
    EXPECT_EQ(clicks, 0) << "without the key the canvas takes the click";

    pressKey(kRightCtrlKeycode);
    ASSERT_TRUE(waitUntil([&] { return toastShows(app); })) << "interactive mode, once the key was held alone";
    // A click without moving, so it falls on the button's centre again.
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return clicks == 1; })) << "the button got the click";
    releaseKey(kRightCtrlKeycode);
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(app); })) << "the canvas takes the keyboard back";

    typeKeys(QStringLiteral("r"));
    // With shift the 100 by 60 drag becomes a 100-point square from (600, 400), so its bottom edge
    // lies at y 500 and passes (650, 500).
    dragPointer({600, 400}, {700, 460}, QStringLiteral("shift"));
    EXPECT_TRUE(waitForPixel({700, 450}, kRed)) << "a 100-point square: its right edge reaches y 500";
    EXPECT_TRUE(waitForPixel({650, 500}, kRed)) << std::hex << rootPixel({650, 500});
    typeKeys(QStringLiteral("w"));
    EXPECT_TRUE(waitForPixel({1500, 900}, Qt::white)) << "w shows the white board";
    // Still one: the drag and keys after the release went to the canvas, not the button.
    EXPECT_EQ(clicks, 1);
}

TEST(AnnotateSessionE2eTest, CopiesAndSavesScreenshotsWithTheDrawing)
{
    // A window of known colour at (100, 100, 900, 700), so pixel (400, 500), off the stroke, must
    // show it in the screenshot.
    const auto work = showColourWindow({100, 100, 900, 700}, kBackdrop);
    QTemporaryDir shots;
    App app;
    {
        // The block ends the QSettings object, which writes the file, before the app starts and
        // reads it.
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("screenshotFolder"), shots.path());
    }
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    ASSERT_NO_FATAL_FAILURE(drawStroke());

    typeKeys(QStringLiteral("ctrl+c"));
    QImage copied;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The clipboard is polled with xclip for up to 5 s; fromData stays null until a PNG is
            // there.
            copied = QImage::fromData(
                commandOutput(QStringLiteral("xclip"),
                              {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                               QStringLiteral("image/png"), QStringLiteral("-o")}),
                "PNG");
            return !copied.isNull();
        },
        5s))
        << "a PNG on the clipboard";
    // The screenshot covers the whole 1920 by 1080 display.
    ASSERT_EQ(copied.size(), QSize(1920, 1080));
    EXPECT_TRUE(isNear(copied.pixel(400, 300), kRed)) << std::hex << copied.pixel(400, 300);
    EXPECT_TRUE(isNear(copied.pixel(400, 500), kBackdrop)) << "with the screen under the drawing";

    typeKeys(QStringLiteral("ctrl+s"));
    // The file name must carry the date and the time with dots as separators.
    const QRegularExpression pattern(QStringLiteral(R"(^Scrivio \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d\.png$)"));
    QStringList files;
    QImage saved;
    // The name is taken by an empty file first and the picture renamed over it once written: wait for
    // the picture.
    EXPECT_TRUE(waitUntil(
        [&] {
            files = QDir(shots.path()).entryList(QDir::Files);
            // An image is read only while the folder holds exactly one file, so a second file
            // makes the wait fail.
            saved = files.size() == 1 ? QImage(QDir(shots.path()).filePath(files.first())) : QImage();
            return !saved.isNull();
        },
        5s));
    ASSERT_EQ(files.size(), 1) << files.join(u',').toStdString();
    EXPECT_TRUE(pattern.match(files.first()).hasMatch()) << files.first().toStdString();
    ASSERT_EQ(saved.size(), QSize(1920, 1080));
    EXPECT_TRUE(isNear(saved.pixel(400, 300), kRed)) << std::hex << saved.pixel(400, 300);
}

TEST(AnnotateSessionE2eTest, PastedCopiesSitDownRightOfTheOriginalAndUndoOneAtATime)
{
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    ASSERT_NO_FATAL_FAILURE(drawStroke());
    // Past the original's end and 16 px below it: only a copy offset by (16, 16) covers it.
    const QPoint copyOnly(510, 316);
    // A copy offset by (32, 32), that is stacked on the first copy, would cover this point.
    const QPoint secondStep(526, 332);
    ASSERT_FALSE(isNear(rootPixel(copyOnly), kRed));

    // The drawing is copied so that each ctrl+v pastes a copy of the stroke.
    typeKeys(QStringLiteral("ctrl+shift+c"));
    typeKeys(QStringLiteral("ctrl+v"));
    EXPECT_TRUE(waitForPixel(copyOnly, kRed)) << std::hex << rootPixel(copyOnly);
    typeKeys(QStringLiteral("ctrl+v"));
    // The second paste covers copyOnly too, so only the barrier shows it has been handled.
    ASSERT_NO_FATAL_FAILURE(waitForKeysHandled());
    EXPECT_TRUE(isNear(rootPixel(copyOnly), kRed));
    EXPECT_FALSE(isNear(rootPixel(secondStep), kRed)) << "both copies take the same offset from the original";

    typeKeys(QStringLiteral("ctrl+z"));
    // Undoing the second paste changes nothing at copyOnly, so again only the barrier shows the
    // key was handled.
    ASSERT_NO_FATAL_FAILURE(waitForKeysHandled());
    EXPECT_TRUE(isNear(rootPixel(copyOnly), kRed)) << "one undo takes back only the second paste";
    typeKeys(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitForPixelNot(copyOnly, kRed)) << "the second undo takes the first";
    EXPECT_TRUE(isNear(rootPixel({400, 300}), kRed)) << "and the original stays";
}

} // namespace
} // namespace scrivio::e2e
