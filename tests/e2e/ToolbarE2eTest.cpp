#include "E2eSupport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

const QColor kBackdrop(0x30, 0x50, 0xA0);
const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kGreen(0x34, 0xC7, 0x59);
// The capsule's dark grey at 0.95 over the backdrop.
const QColor kCapsule(32, 34, 37);
const QSize kScreen(1920, 1080);

// One toolbar window as the program logs it: its frame in root coordinates and where each control is.
struct Placement {
    QRect frame;
    QHash<QString, QPoint> controls;

    // Inside the capsule, in its padding left of the first control: only the capsule's fill shows.
    QPoint capsulePoint() const { return {frame.x() + 13, frame.y() + frame.height() / 2}; }
    // In the transparent margin, away from the capsule's shadow.
    QPoint marginPoint() const { return frame.topLeft() + QPoint(2, 2); }
    QPoint control(const QString& id) const { return controls.value(id, QPoint(-1, -1)); }
};

// "toolbar main shown at 739,1012 443x56: tool.pen=800,1040 ...": the latest such line.
std::optional<Placement> latestPlacement(App& app, const QString& what)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^toolbar (.+?) \w+ at (-?\d+),(-?\d+) (\d+)x(\d+)(?:: (.*))?$)"));
    const QStringList lines = app.log();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QRegularExpressionMatch m = pattern.match(*line);
        if (!m.hasMatch() || m.captured(1) != what)
            continue;
        Placement placement;
        placement.frame =
            QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
        for (const QString& entry : m.captured(6).split(u' ', Qt::SkipEmptyParts)) {
            const QStringList idAndPoint = entry.split(u'=');
            const QStringList xy = idAndPoint.value(1).split(u',');
            if (idAndPoint.size() == 2 && xy.size() == 2)
                placement.controls.insert(idAndPoint[0], QPoint(xy[0].toInt(), xy[1].toInt()));
        }
        return placement;
    }
    return std::nullopt;
}

qsizetype logCount(App& app, const QString& text)
{
    const QStringList lines = app.log();
    return std::count_if(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(text); });
}

// Waits for one more log line with the text than there were before.
bool waitForAnother(App& app, const QString& text, qsizetype before, std::chrono::milliseconds timeout = 5s)
{
    return waitUntil([&] { return logCount(app, text) > before; }, timeout);
}

void click(QPoint point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

QImage clipboardImage()
{
    return QImage::fromData(commandOutput(QStringLiteral("xclip"),
                                          {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                           QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")}),
                            "PNG");
}

class ToolbarE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backdrop = showColourWindow(QRect(QPoint(0, 0), kScreen), kBackdrop);
        movePointer({960, 540});
    }

    void setPreference(const QString& key, const QVariant& value)
    {
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    // Starts annotating and returns the main bar once it is placed and faded in.
    Placement startAnnotating()
    {
        const qsizetype shown = logCount(app, QStringLiteral("toolbar main shown"));
        typeKeys(QStringLiteral("ctrl+alt+a"));
        EXPECT_TRUE(waitForAnother(app, QStringLiteral("toolbar main shown"), shown));
        const std::optional<Placement> bar = latestPlacement(app, QStringLiteral("main"));
        EXPECT_TRUE(bar);
        if (!bar)
            return {};
        EXPECT_TRUE(waitForPixel(bar->capsulePoint(), kCapsule)) << std::hex << rootPixel(bar->capsulePoint());
        return *bar;
    }

    std::unique_ptr<QWidget> backdrop;
    App app;
};

TEST_F(ToolbarE2eTest, TheBarsButtonsPickToolsAndColoursAndItStaysOutOfScreenshots)
{
    setPreference(QStringLiteral("annotateToolbarAutoCollapse"), false);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    const Placement bar = startAnnotating();
    ASSERT_FALSE(bar.controls.isEmpty()) << "the log names the controls";
    EXPECT_NEAR(bar.frame.center().x(), kScreen.width() / 2, 1) << "centred";
    EXPECT_EQ(bar.frame.y() + bar.frame.height(), kScreen.height() - 12) << "12 points above the bottom";
    EXPECT_TRUE(isNear(rootPixel(bar.marginPoint()), kBackdrop))
        << "the margin does not show, also without a compositor " << std::hex << rootPixel(bar.marginPoint());

    click(bar.control(QStringLiteral("tool.rect")));
    dragPointer({300, 300}, {500, 450});
    EXPECT_TRUE(waitForPixel({300, 375}, kRed)) << "a rectangle's left edge " << std::hex << rootPixel({300, 375});
    EXPECT_FALSE(isNear(rootPixel({400, 375}), kRed)) << "and no fill";

    click(bar.control(QStringLiteral("style")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar row style shown")));
    const std::optional<Placement> row = latestPlacement(app, QStringLiteral("row style"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->frame.y() + row->frame.height(), bar.frame.y() + 14) << "6 points of gap above the bar";
    EXPECT_TRUE(waitForPixel(row->capsulePoint(), kCapsule)) << std::hex << rootPixel(row->capsulePoint());
    // The row slides in; a click lands where it comes to rest.
    spin(300ms);
    click(row->control(QStringLiteral("swatch.2")));
    dragPointer({600, 300}, {800, 450});
    EXPECT_TRUE(waitForPixel({600, 375}, kGreen)) << "the next stroke in the swatch's colour";

    // Tab goes to the canvas, which still has the keyboard after the clicks on the toolbar.
    const qsizetype shown = logCount(app, QStringLiteral("toolbar main shown"));
    typeKeys(QStringLiteral("Tab"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar hidden")));
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kBackdrop));
    typeKeys(QStringLiteral("Tab"));
    ASSERT_TRUE(waitForAnother(app, QStringLiteral("toolbar main shown"), shown));
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kCapsule));

    typeKeys(QStringLiteral("ctrl+c"));
    QImage copied;
    EXPECT_TRUE(waitUntil(
        [&] {
            copied = clipboardImage();
            return !copied.isNull();
        },
        5s))
        << "a PNG on the clipboard";
    ASSERT_EQ(copied.size(), kScreen);
    EXPECT_TRUE(isNear(copied.pixel(300, 375), kRed)) << "with the drawing";
    EXPECT_TRUE(isNear(copied.pixel(bar.capsulePoint()), kBackdrop))
        << "without the toolbar " << std::hex << copied.pixel(bar.capsulePoint());
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kCapsule)) << "which comes back after";
}

TEST_F(ToolbarE2eTest, TheBarFoldsIntoAPillWhileThePointerIsAwayAndOpensWhenItComesNear)
{
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    const Placement bar = startAnnotating();

    movePointer({960, 200});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar pill collapsed"), 4s));
    const std::optional<Placement> pill = latestPlacement(app, QStringLiteral("pill"));
    ASSERT_TRUE(pill);
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kBackdrop)) << "the bar fades out";
    EXPECT_TRUE(waitForPixel(pill->frame.center(), kCapsule, 2s)) << std::hex << rootPixel(pill->frame.center());

    movePointer(pill->frame.center() - QPoint(0, 60));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar expanded")));
    EXPECT_TRUE(waitForPixel(bar.capsulePoint(), kCapsule)) << "the bar is back";
}

TEST_F(ToolbarE2eTest, TheFlipButtonMovesTheBarToTheTopForTheNextSessionToo)
{
    setPreference(QStringLiteral("annotateToolbarAutoCollapse"), false);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    const Placement bottom = startAnnotating();

    click(bottom.control(QStringLiteral("drawer.more")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar row more shown")));
    const std::optional<Placement> more = latestPlacement(app, QStringLiteral("row more"));
    ASSERT_TRUE(more);
    // The row slides in; a click lands where it comes to rest.
    spin(300ms);
    const qsizetype shown = logCount(app, QStringLiteral("toolbar main shown"));
    click(more->control(QStringLiteral("flip")));
    ASSERT_TRUE(waitForAnother(app, QStringLiteral("toolbar main shown"), shown));
    const std::optional<Placement> top = latestPlacement(app, QStringLiteral("main"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->frame.y(), 12) << "12 points below the top";
    EXPECT_TRUE(waitForPixel(top->capsulePoint(), kCapsule));
    EXPECT_TRUE(waitForPixel(bottom.capsulePoint(), kBackdrop));

    const qsizetype hidden = logCount(app, QStringLiteral("toolbar hidden"));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitForAnother(app, QStringLiteral("toolbar hidden"), hidden));
    const Placement next = startAnnotating();
    EXPECT_EQ(next.frame.y(), 12) << "the next session starts at the top";
}

} // namespace
} // namespace scrivio::e2e
