#include "E2eSupport.h"
#include "ui/keystrokes/KeystrokeView.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

// The keystroke display from outside: keys typed through XTEST into an xterm, the bubble read back
// from the X server. What the bubble should look like comes from the bubble's own view, laid out and
// painted in this process on the same display.
namespace scrivio::e2e {
namespace {

const QColor kBackdrop(0x80, 0x80, 0x80);
const QSize kScreen(1920, 1080);
constexpr double kDuration = 1.6; // ksDuration's default
constexpr double kFade = 0.3;

// The bubble with this text as the compositor shows it over the backdrop, and where it must be:
// centred, 40 points above the bottom of the display.
struct Expected {
    QRect frame;
    QImage pixels;
};

Expected expectedBubble(const QString& text)
{
    KeystrokeView view;
    view.setContent(text, 24);
    const QSize size = view.sizeHint();
    view.resize(size);
    QImage bubble(size, QImage::Format_ARGB32_Premultiplied);
    bubble.fill(Qt::transparent);
    view.render(&bubble, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage over(size, QImage::Format_RGB32);
    over.fill(kBackdrop);
    QPainter p(&over);
    p.drawImage(0, 0, bubble);
    p.end();
    const int x = qRound(kScreen.width() / 2.0 - size.width() / 2.0);
    return {QRect(QPoint(x, kScreen.height() - 40 - size.height()), size), over};
}

// Nearly every pixel within the tolerance: the compositor rounds when it blends.
bool looksLike(const QImage& screen, const QImage& expected)
{
    if (screen.size() != expected.size())
        return false;
    qint64 off = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            off += isNear(screen.pixel(x, y), expected.pixelColor(x, y), 24) ? 0 : 1;
    return off <= screen.width() * screen.height() / 100;
}

class KeystrokesE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backdrop = showColourWindow({0, 0, 1920, 1080}, kBackdrop);
        xterm.start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("80x24+200+200")});
        ASSERT_TRUE(xterm.waitForStarted(5000)) << "xterm is needed";
        QList<quint64> windows;
        ASSERT_TRUE(waitUntil([&] { return !(windows = visibleWindowsOf(xterm.processId())).isEmpty(); }, 5s));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(windows.first())});
        moveMouse({900, 500});
    }
    void TearDown() override
    {
        app.stop();
        xterm.kill();
        xterm.waitForFinished(2000);
    }

    void start(const char* mode = nullptr)
    {
        if (mode) {
            QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("ksMode"), QString::fromLatin1(mode));
        }
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
        typeKeys(QStringLiteral("ctrl+alt+k"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("action keystrokes")));
        // The toast says it is on once the keys are being watched.
        ASSERT_TRUE(
            waitUntil([&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")).has_value(); }));
    }
    std::optional<QRect> windowFrame() { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio keystrokes")); }
    // Waits until the bubble shows exactly this text where it belongs. Its window may be wider, and
    // centring it in there may leave it a pixel aside.
    ::testing::AssertionResult showsBubble(const QString& text)
    {
        const Expected expected = expectedBubble(text);
        std::optional<QRect> frame;
        const bool shown = waitUntil(
            [&] {
                frame = windowFrame();
                if (!frame)
                    return false;
                for (const int dx : {0, -1, 1}) {
                    const QRect at = expected.frame.translated(dx, 0);
                    if (frame->contains(at) && looksLike(grabRoot(at), expected.pixels))
                        return true;
                }
                return false;
            },
            3s);
        if (shown)
            return ::testing::AssertionSuccess();
        const QRect seen = frame.value_or(QRect());
        return ::testing::AssertionFailure()
               << "no bubble \"" << text.toStdString() << "\" at " << expected.frame.x() << "," << expected.frame.y()
               << " " << expected.frame.width() << "x" << expected.frame.height() << "; the window is at " << seen.x()
               << "," << seen.y() << " " << seen.width() << "x" << seen.height();
    }
    void expectNothingTypedInTheLog(const QStringList& typed)
    {
        for (const QString& line : app.log())
            for (const QString& text : typed)
                EXPECT_FALSE(line.contains(text)) << line.toStdString();
    }

    std::unique_ptr<QWidget> backdrop;
    QProcess xterm;
    App app;
};

TEST_F(KeystrokesE2eTest, ByDefaultOnlyShortcutsShowCentredAtTheBottomThenGo)
{
    start();
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("hello")});
    typeKeys(QStringLiteral("ctrl+c"));
    QElapsedTimer sinceLastKey;
    typeKeys(QStringLiteral("ctrl+v"));
    sinceLastKey.start();
    // Had "hello" reached the bubble, its letters would stand before the shortcuts.
    ASSERT_TRUE(showsBubble(QStringLiteral("Ctrl+C  Ctrl+V")));

    EXPECT_TRUE(waitUntil([&] { return !windowFrame(); }, 5s));
    const double gone = sinceLastKey.elapsed() / 1000.0;
    EXPECT_GE(gone, kDuration);
    EXPECT_LE(gone, kDuration + kFade + 0.7) << "the bubble goes after its time and the fade";
    expectNothingTypedInTheLog({QStringLiteral("hello"), QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+V")});
}

TEST_F(KeystrokesE2eTest, InAllModeTextGivesWayToTheNextShortcut)
{
    start("all");
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("hi")});
    ASSERT_TRUE(showsBubble(QStringLiteral("hi")));
    typeKeys(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(showsBubble(QStringLiteral("Ctrl+S")));
    typeKeys(QStringLiteral("ctrl+q")); // xterm's XON, after Ctrl+S stopped its output
    expectNothingTypedInTheLog({QStringLiteral("hi"), QStringLiteral("Ctrl+S")});
}

// Without a compositor (run by the no-compositor session).
using NoCompositorKeystrokesE2eTest = KeystrokesE2eTest;

TEST_F(NoCompositorKeystrokesE2eTest, OnlyTheRoundedRectangleShows)
{
    start();
    typeKeys(QStringLiteral("ctrl+c"));
    const Expected expected = expectedBubble(QStringLiteral("Ctrl+C"));
    ASSERT_TRUE(waitUntil([&] { return windowFrame() == expected.frame; }));
    const QRect frame = expected.frame;
    // The shape follows the bubble: its margin and rounded corners show the desktop, not black.
    const QPoint inside = frame.topLeft() + QPoint(12 + 12, frame.height() / 2);
    // Without blending, the fill's premultiplied grey (0.08 at 0.88): dark, but not the black of nothing.
    EXPECT_TRUE(waitForPixel(inside, QColor(18, 18, 18), 3s, 8)) << std::hex << rootPixel(inside);
    for (const QPoint p : {frame.topLeft() + QPoint(2, 2), frame.topLeft() + QPoint(13, 13),
                           frame.bottomRight() - QPoint(13, 13), frame.topRight() + QPoint(-2, frame.height() / 2)})
        EXPECT_TRUE(waitForPixel(p, kBackdrop, 3s, 2)) << p.x() << "," << p.y() << " " << std::hex << rootPixel(p);
}

} // namespace
} // namespace scrivio::e2e
