/*
 * Checks the colour helpers: hex parsing of stored strings, hexString output without alpha, and
 * weighted luminance.
 */
#include "core/Color.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

TEST(ColorTest, HexReadsEveryFormTheStoreMayHold)
{
    struct Case {
        QString text;
        int r, g, b, a;
    };
    // Reading ignores surrounding whitespace, letter case and a missing hash, and scans the digits
    // as one hex number, accepting a 0x prefix. Eight characters give RRGGBBAA and shorter ones
    // RRGGBB, so "#FFF" is 0x000FFF and "#12zz34" stops at 0x12. Empty or unreadable text is
    // opaque black.
    const Case cases[] = {
        {QStringLiteral("#0A84FF"), 10, 132, 255, 255},
        {QStringLiteral("#FF000080"), 255, 0, 0, 128},
        {QStringLiteral("  #ffcc00\n"), 255, 204, 0, 255},
        {QStringLiteral("FFCC00"), 255, 204, 0, 255},
        {QStringLiteral("0x0A84FF"), 0, 10, 132, 255}, // eight characters after the hash: RRGGBBAA
        {QStringLiteral("#0x0A84"), 0, 10, 132, 255},
        {QStringLiteral("#FFF"), 0, 15, 255, 255},  // no shorthand
        {QStringLiteral("#12zz34"), 0, 0, 18, 255}, // scanning stops at the first non-digit
        {QString(), 0, 0, 0, 255},
        {QStringLiteral("zzz"), 0, 0, 0, 255},
        {QStringLiteral("#FFFFFFFFFFFFFFFFFFFF"), 255, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QColor color = hex(c.text);
        EXPECT_EQ(color.red(), c.r);
        EXPECT_EQ(color.green(), c.g);
        EXPECT_EQ(color.blue(), c.b);
        EXPECT_EQ(color.alpha(), c.a);
    }
}

TEST(ColorTest, HexStringRoundTripsAndDropsAlpha)
{
    EXPECT_EQ(hexString(hex(QStringLiteral("#0A84FF"))), QStringLiteral("#0A84FF"));
    EXPECT_EQ(hexString(hex(QStringLiteral("#FF000080"))), QStringLiteral("#FF0000"));
    EXPECT_EQ(hexString(QColor::fromHsvF(0.5f, 1.0f, 1.0f)), QStringLiteral("#00FFFF"));
    EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#808080")); // halves round up
}

TEST(ColorTest, LuminanceWeighsTheChannels)
{
    EXPECT_DOUBLE_EQ(luminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(luminance(Qt::black), 0.0);
    // #FFCC00 has full red and green at 204/255 = 0.8 and no blue, so only the red weight 0.299
    // and the green weight 0.587 count.
    EXPECT_NEAR(luminance(hex(QStringLiteral("#FFCC00"))), 0.299 + 0.587 * 0.8, 1e-6);
    EXPECT_NEAR(luminance(QColor::fromHsvF(0, 1, 1)), 0.299, 1e-6);
}

} // namespace
} // namespace scrivio
