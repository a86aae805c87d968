#include "core/capture/Pixelate.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace scrivio {
namespace {

// Red left of the boundary column, blue from it on.
QImage twoColours(QSize size, int boundary)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, boundary, size.height(), Qt::red);
    return image;
}

// The first pixel of each block along x (by pixel centres), then the width.
std::vector<int> blockStarts(int width, double block)
{
    std::vector<int> starts;
    for (int x = 0; x < width; ++x) {
        if (x == 0 || static_cast<int>((x + 0.5) / block) != static_cast<int>((x - 0.5) / block))
            starts.push_back(x);
    }
    starts.push_back(width);
    return starts;
}

TEST(PixelateTest, BlocksAreAlignedToTheTopLeftCornerAndCroppedToTheImage)
{
    // Block sides that are whole and not, and sizes that leave a partial block at the far edges;
    // the colour boundary never lies on a block edge.
    const struct {
        QSize size;
        int boundary;
        double block;
    } cases[] = {{{40, 20}, 15, 10}, {{45, 23}, 15, 10}, {{50, 31}, 12, 7.5}, {{64, 64}, 37, 16}};
    for (const auto& c : cases) {
        const QImage out = Pixelate::pixelate(twoColours(c.size, c.boundary), c.block);
        ASSERT_EQ(out.size(), c.size);
        const std::vector<int> xs = blockStarts(c.size.width(), c.block);
        const std::vector<int> ys = blockStarts(c.size.height(), c.block);
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            for (size_t j = 0; j + 1 < ys.size(); ++j) {
                const QRgb colour = out.pixel(xs[i], ys[j]);
                for (int y = ys[j]; y < ys[j + 1]; ++y)
                    for (int x = xs[i]; x < xs[i + 1]; ++x)
                        ASSERT_EQ(out.pixel(x, y), colour) << c.block << ": block " << i << ',' << j;
            }
        }
        EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0)) << "over 3 sigma from the boundary: all red";
        EXPECT_EQ(out.pixel(c.size.width() - 1, 0), qRgb(0, 0, 255));
        const QRgb mixed = out.pixel(c.boundary, 0);
        EXPECT_TRUE(qRed(mixed) > 0 && qBlue(mixed) > 0) << c.block << ": the block across the boundary";
    }
}

TEST(PixelateTest, EachBlockIsTheBlurAtItsCentre)
{
    // Blocks of 30: sigma is 10, so the first centre (15) lies one sigma from the boundary (25)
    // and keeps Phi(1) of the red; the second centre (45) lies two sigma beyond it.
    const QImage out = Pixelate::pixelate(twoColours({60, 30}, 25), 30);
    const double phi1 = 0.5 * std::erfc(-1 / std::sqrt(2.0)), phi2 = 0.5 * std::erfc(-2 / std::sqrt(2.0));
    EXPECT_NEAR(qRed(out.pixel(0, 0)), 255 * phi1, 1.5);
    EXPECT_NEAR(qBlue(out.pixel(0, 0)), 255 * (1 - phi1), 1.5);
    EXPECT_NEAR(qRed(out.pixel(30, 0)), 255 * (1 - phi2), 1.5);

    // A centre right on the boundary takes half of each.
    const QImage half = Pixelate::pixelate(twoColours({40, 20}, 15), 10);
    EXPECT_NEAR(qRed(half.pixel(10, 0)), 127.5, 1);
    EXPECT_NEAR(qBlue(half.pixel(10, 0)), 127.5, 1);
}

TEST(PixelateTest, EdgesAreRepeatedOutwardNotDarkened)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(33, 17, format);
        image.fill(QColor(12, 200, 99, format == QImage::Format_RGB32 ? 255 : 200));
        const QImage out = Pixelate::pixelate(image, 24);
        EXPECT_EQ(out.format(), format);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.pixel(x, y), image.pixel(x, y)) << x << ',' << y;
    }
}

TEST(PixelateTest, ASinglePixelStaysASinglePixel)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.setDevicePixelRatio(2);
    pixel.setPixel(0, 0, qRgba(40, 30, 20, 128));
    const QImage out = Pixelate::pixelate(pixel, Pixelate::blockSize({0.5, 0.5}, 2));
    ASSERT_EQ(out.size(), QSize(1, 1));
    EXPECT_EQ(out.pixel(0, 0), pixel.pixel(0, 0));
    EXPECT_EQ(out.devicePixelRatio(), 2);
}

TEST(PixelateTest, BlockIsASeventhOfTheShorterSideAndAtLeastTenPoints)
{
    const struct {
        QSizeF region;
        double dpr;
        double block;
    } cases[] = {
        {{400, 300}, 1, 300 / 7.0}, {{300, 400}, 2, 600 / 7.0}, {{70, 500}, 1, 10},
        {{69, 69}, 1, 10},          {{20, 300}, 2, 20},         {{1, 1}, 1, 10},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Pixelate::blockSize(c.region, c.dpr), c.block) << c.region.width() << 'x' << c.region.height();
}

} // namespace
} // namespace scrivio
