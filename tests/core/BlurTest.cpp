/*
 * Tests Blur on known shapes by their moments. A Gaussian on a float plane must keep the total
 * mass, spread by sigma and stay symmetric. shadow and withShadow on square alpha layers must keep
 * the alpha total, move its centre by the offset and widen it by sigma. The helpers build centred
 * opaque squares and measure alpha-weighted mass, centre and x variance.
 */
#include "core/annotate/Blur.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scrivio {
namespace {

// Alpha-weighted statistics of an image: total alpha, its centroid and its spread along x.
struct Moments {
    double mass = 0;
    QPointF centre;
    double varianceX = 0;
};

Moments momentsOf(const QImage& image)
{
    Moments m;
    double sx = 0, sy = 0, sxx = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double a = qAlpha(image.pixel(x, y)) / 255.0;
            m.mass += a;
            sx += a * x;
            sy += a * y;
            sxx += a * x * x;
        }
    }
    m.centre = {sx / m.mass, sy / m.mass};
    // Variance is computed as E[x²] − E[x]². The mass is non-zero for the squares used here, since
    // each has side at least 1.
    m.varianceX = sxx / m.mass - m.centre.x() * m.centre.x();
    return m;
}

QImage squareLayer(int size, int side)
{
    QImage layer(size, size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // Centres the square: for size 121 and side 9, from = 56, so the square covers 56 to 64 around
    // pixel 60.
    const int from = (size - side) / 2;
    for (int y = from; y < from + side; ++y)
        for (int x = from; x < from + side; ++x)
            layer.setPixel(x, y, qRgba(255, 255, 255, 255));
    return layer;
}

// An impulse at the centre of a 101 × 101 plane must come out with mass 1 and an x standard
// deviation within 10% of sigma. Values must be equal in all four directions and fall off outward,
// with a peak below one half.
TEST(BlurTest, SpreadsOnePointSymmetricallyWithTheRightWidthAndNoLoss)
{
    for (const double sigma : {1.5, 4.0, 9.0}) {
        SCOPED_TRACE(sigma);
        constexpr int n = 101, c = 50;
        std::vector<float> plane(n * n, 0.0f);
        plane[c * n + c] = 1;
        Blur::gaussian(plane, n, n, sigma);

        double mass = 0, variance = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                mass += plane[y * n + x];
                // Only x is summed, because the x variance of a 2-D Gaussian is sigma² on its own.
                variance += plane[y * n + x] * (x - c) * (x - c);
            }
        }
        EXPECT_NEAR(mass, 1, 1e-4);
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.1 * sigma);
        for (int d = 1; d < 12; ++d) {
            const float right = plane[c * n + c + d];
            EXPECT_NEAR(plane[c * n + c - d], right, 1e-6);
            EXPECT_NEAR(plane[(c + d) * n + c], right, 1e-6);
            EXPECT_NEAR(plane[(c - d) * n + c], right, 1e-6);
            EXPECT_LE(right, plane[c * n + c + d - 1]);
        }
        EXPECT_LT(plane[c * n + c], 0.5f);
    }
}

// The shadow of a layer: alpha keeps its total, stays centred (or moves by exactly the offset) and
// widens by sigma, also for blurs wide enough to work on a reduced copy.
TEST(BlurTest, ShadowKeepsTheAlphaAndMovesByTheOffset)
{
    struct Case {
        int side;
        double sigma;
        QPointF offset;
    };
    const Case cases[] = {
        {1, 1.5, {0, 0}}, {1, 1.5, {0, 1}}, {9, 4, {2.5, -3}}, {9, 11, {0, 0}}, {9, 11, {7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.sigma << " " << c.offset.x() << "," << c.offset.y());
        const QImage layer = squareLayer(121, c.side);
        const Moments before = momentsOf(layer);
        const QImage shade = Blur::shadow(layer, c.sigma, Qt::black, c.offset);
        ASSERT_EQ(shade.size(), layer.size());
        const Moments after = momentsOf(shade);
        EXPECT_NEAR(after.mass, before.mass, 0.06 * before.mass);
        EXPECT_NEAR(after.centre.x(), before.centre.x() + c.offset.x(), 0.15);
        EXPECT_NEAR(after.centre.y(), before.centre.y() + c.offset.y(), 0.15);
        // Blurring adds sigma² to the variance, so the square's own spread is subtracted before
        // taking the root.
        EXPECT_NEAR(std::sqrt(after.varianceX - before.varianceX), c.sigma, 0.15 * c.sigma);
    }
}

// A 21-pixel square covering 20 to 40 in a 61-pixel image gets a blue shadow with sigma 3 and
// alpha 128, shifted 4 rows down in image coordinates.
TEST(BlurTest, WithShadowKeepsTheLayerOpaqueOnTopOfASoftTintedShadow)
{
    const QImage layer = squareLayer(61, 21);
    const QImage out = Blur::withShadow(layer, 3, QColor(0, 0, 255, 128), {0, 4});
    EXPECT_EQ(out.pixel(30, 30), qRgba(255, 255, 255, 255));
    EXPECT_EQ(out.pixel(20, 40), qRgba(255, 255, 255, 255)) << "the bottom-left corner of the square";

    // Below the square: blue, fading with distance, never above the shadow colour's own alpha.
    int previous = 256;
    for (int y = 42; y < 52; y += 2) {
        const QRgb p = out.pixel(30, y);
        EXPECT_EQ(qRed(p), 0);
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_LE(qAlpha(p), 128);
        EXPECT_LT(qAlpha(p), previous);
        previous = qAlpha(p);
    }
    EXPECT_GT(qAlpha(out.pixel(30, 42)), 60);
    EXPECT_EQ(qAlpha(out.pixel(30, 5)), 0) << "above the square, beyond the shadow's reach";
}

} // namespace
} // namespace scrivio
