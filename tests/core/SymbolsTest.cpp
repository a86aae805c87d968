#include "core/Symbols.h"

#include "core/annotate/AnnotationModel.h"
#include "core/hotkeys/HotKeyAction.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

struct Ink {
    int pixels = 0;
    bool allInColour = true;
};

Ink inkOf(const QImage& image, const QColor& colour)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() < 64)
                continue;
            ++ink.pixels;
            // Unpremultiplying faint edges costs a few levels.
            ink.allInColour = ink.allInColour && std::abs(p.red() - colour.red()) <= 6 &&
                              std::abs(p.green() - colour.green()) <= 6 && std::abs(p.blue() - colour.blue()) <= 6;
        }
    }
    return ink;
}

// Runs on the offscreen platform (see the test's environment), where Qt knows no icon theme.
TEST(SymbolsTest, EveryKnownNameGivesASymbolInTheAskedColour)
{
    QStringList names = Symbols::names();
    for (const EnumCase<AnnotateTool>& tool : enumCases<AnnotateTool>())
        EXPECT_TRUE(names.contains(Tools::symbol(tool.value))) << Tools::symbol(tool.value).toStdString();
    // The menu shows every action's symbol; toasts name theirs.
    for (const EnumCase<HotKeyAction>& action : enumCases<HotKeyAction>())
        EXPECT_TRUE(names.contains(HotKeyActions::symbol(action.value))) << rawValue(action.value).toStdString();
    for (const char* toast :
         {"square.fill", "line.3.horizontal", "cursorarrow.click.2", "doc.on.doc", "doc.on.clipboard",
          "checkmark.circle", "paintpalette", "timer", "trash", "keyboard", "stopwatch", "hourglass", "pause.fill"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(toast))) << toast;

    const QColor colour(0x0A84FF);
    for (const QString& name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Symbols::has(name));
        const QImage image = Symbols::image(name, 20, colour);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(20, 20));
        const Ink ink = inkOf(image, colour);
        EXPECT_GT(ink.pixels, 12);
        // Not a blot either: a symbol leaves most of its square clear.
        EXPECT_LT(ink.pixels, 20 * 20 * 3 / 4);
        EXPECT_TRUE(ink.allInColour);
    }
}

TEST(SymbolsTest, BreezeIconsAndDrawnGlyphsBothServe)
{
    // "scribble" comes from the icon theme; "1.circle" has no Breeze icon and is drawn here.
    for (const char16_t* name : {u"scribble", u"1.circle"}) {
        const QImage image = Symbols::image(QString::fromUtf16(name), 10, Qt::white, 2);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(20, 20)) << "device pixels at twice the density";
        EXPECT_EQ(image.devicePixelRatio(), 2);
        EXPECT_GT(inkOf(image, Qt::white).pixels, 12);
    }
}

TEST(SymbolsTest, UnknownNamesGiveNothing)
{
    EXPECT_FALSE(Symbols::has(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Symbols::image(QStringLiteral("no.such.symbol"), 16, Qt::white).isNull());
    EXPECT_TRUE(Symbols::image(QString(), 16, Qt::white).isNull());
}

} // namespace
} // namespace scrivio
