#include "E2eSupport.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

bool near(QRgb pixel, QColor expected, int tolerance = 24)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

QRgb pixelAt(int x, int y)
{
    return grabRoot(QRect(x, y, 1, 1)).pixel(0, 0);
}

void key(const QString& keys)
{
    xdotool({QStringLiteral("key"), keys});
}

void drag(QPoint from, QPoint to, const QString& held = {})
{
    if (!held.isEmpty())
        xdotool({QStringLiteral("keydown"), held});
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (!held.isEmpty())
        xdotool({QStringLiteral("keyup"), held});
    spin(250ms);
}

QString activeWindow()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    p.waitForFinished(3000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A plain window the user was working in before annotating.
struct Backdrop {
    QWidget window;
    Backdrop()
    {
        window.setWindowTitle(QStringLiteral("work"));
        window.setStyleSheet(QStringLiteral("background: #3050A0;"));
        window.setGeometry(100, 100, 900, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())});
        spin(300ms);
    }
};

const QColor kBackdrop(0x30, 0x50, 0xA0);
const QColor kRed(0xFF, 0x3B, 0x30);

TEST(AnnotateE2eTest, DrawUndoRedoBoardsAndTheStagedEscape)
{
    Backdrop work;
    const QString workID = activeWindow();
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    key(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action annotate")));
    spin(600ms);

    key(QStringLiteral("p"));
    drag({300, 300}, {500, 300});
    EXPECT_TRUE(near(pixelAt(400, 300), kRed)) << std::hex << pixelAt(400, 300);
    EXPECT_TRUE(near(pixelAt(400, 360), kBackdrop)) << "the canvas itself is see-through";

    key(QStringLiteral("ctrl+z"));
    spin(250ms);
    EXPECT_TRUE(near(pixelAt(400, 300), kBackdrop)) << std::hex << pixelAt(400, 300);
    key(QStringLiteral("ctrl+shift+z"));
    spin(250ms);
    EXPECT_TRUE(near(pixelAt(400, 300), kRed));

    key(QStringLiteral("r"));
    drag({600, 400}, {700, 460}, QStringLiteral("shift"));
    EXPECT_TRUE(near(pixelAt(700, 450), kRed)) << "shift makes a 100-point square: its right edge reaches y 500";
    EXPECT_TRUE(near(pixelAt(650, 500), kRed)) << std::hex << pixelAt(650, 500);

    key(QStringLiteral("w"));
    spin(250ms);
    EXPECT_TRUE(near(pixelAt(1500, 900), Qt::white)) << std::hex << pixelAt(1500, 900);
    key(QStringLiteral("w"));
    spin(250ms);
    EXPECT_FALSE(near(pixelAt(1500, 900), Qt::white));

    // Something selected and the cheat sheet open: Escape closes one thing at a time, then the session.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("1"),
             QStringLiteral("keyup"), QStringLiteral("ctrl")});
    key(QStringLiteral("question"));
    spin(250ms);
    key(QStringLiteral("Escape"));
    key(QStringLiteral("Escape"));
    spin(250ms);
    EXPECT_TRUE(near(pixelAt(400, 300), kRed)) << "the selection and the sheet went first";
    key(QStringLiteral("Escape"));
    spin(400ms);
    EXPECT_TRUE(near(pixelAt(400, 300), kBackdrop)) << "after the session the screen is as before";
    EXPECT_EQ(activeWindow(), workID) << "the window the user worked in is active again";
}

} // namespace
} // namespace scrivio::e2e
