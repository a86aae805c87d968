/*
 * Blurs an image into a grid of flat square blocks. Each block takes the Gaussian-weighted average
 * of the pixels around its centre. The blur is separable: tapsFor builds the weights for each
 * axis, rows are sampled across at the block-centre columns, and those values are then sampled
 * down at the block-centre rows. Finally each output pixel copies the colour of the block its
 * centre falls in.
 */
#include "core/capture/Pixelate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace scrivio::Pixelate {

namespace {

// blockSize uses the shorter side divided by kBlocksAcross, but never less than
// kMinimumBlockPoints, and scales the result by the device pixel ratio.
constexpr double kMinimumBlockPoints = 10;
constexpr double kBlocksAcross = 7;

// The Gaussian weights of the source pixels around each block centre along one axis, with
// positions past the edge clamped onto it.
struct Taps {
    std::vector<int> first;    // per block: offset into index and weight
    std::vector<int> index;    // source pixel
    std::vector<float> weight; // normalised per block
    int count = 0;             // taps per block
};

Taps tapsFor(int blocks, int pixels, double block, double sigma)
{
    Taps taps;
    // The weights are sampled to about three standard deviations on each side of the nearest
    // pixel, plus one pixel of slack.
    const int reach = static_cast<int>(std::ceil(3 * sigma)) + 1;
    taps.count = 2 * reach + 1;
    for (int b = 0; b < blocks; ++b) {
        const double centre = (b + 0.5) * block; // pixel k spans [k, k + 1)
        const int nearest = static_cast<int>(std::floor(centre));
        taps.first.push_back(static_cast<int>(taps.index.size()));
        double total = 0;
        const size_t start = taps.weight.size();
        for (int k = nearest - reach; k <= nearest + reach; ++k) {
            // This is the distance from the pixel's centre, k + 0.5, to the block centre.
            const double d = k + 0.5 - centre;
            const double w = std::exp(-d * d / (2 * sigma * sigma));
            // Taps past the edge repeat the edge pixel, so it is weighted more heavily instead of
            // the image being dimmed by missing pixels.
            taps.index.push_back(std::clamp(k, 0, pixels - 1));
            taps.weight.push_back(static_cast<float>(w));
            total += w;
        }
        // Normalising makes each block's weights sum to 1, so a flat region keeps its colour.
        for (size_t i = start; i < taps.weight.size(); ++i)
            taps.weight[i] = static_cast<float>(taps.weight[i] / total);
    }
    return taps;
}

// The block each pixel falls in, by the pixel's centre.
std::vector<int> blockOf(int pixels, int blocks, double block)
{
    std::vector<int> of(static_cast<size_t>(pixels));
    for (int p = 0; p < pixels; ++p)
        of[p] = std::min(static_cast<int>((p + 0.5) / block), blocks - 1);
    return of;
}

int blocksAcross(int pixels, double block)
{
    // For example, 20 pixels with a block of 7 give (19.5 / 7) + 1 = 3 blocks, so the centre of
    // the last pixel, 19.5, falls in block 2.
    return static_cast<int>((pixels - 0.5) / block) + 1;
}

unsigned channel(float value)
{
    // Adding 0.5 before truncating rounds to the nearest value, and the clamp absorbs
    // floating-point drift past the 0 to 255 range.
    return static_cast<unsigned>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

} // namespace

double blockSize(QSizeF regionPoints, double devicePixelRatio)
{
    const double shorter = std::min(regionPoints.width(), regionPoints.height());
    // For a 300 × 200 point region at ratio 2, the block is 2 × max(200 / 7, 10), which is about
    // 57 pixels.
    return devicePixelRatio * std::max(shorter / kBlocksAcross, kMinimumBlockPoints);
}

QImage pixelate(const QImage& image, double blockSize)
{
    if (image.isNull())
        return {};
    const bool opaque = !image.hasAlphaChannel();
    // Premultiplied pixels are averaged so that transparent pixels contribute no colour.
    const QImage source = image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const int width = source.width(), height = source.height();
    const double block = std::max(blockSize, 1.0);
    // With sigma at a third of the block, the weights fall close to zero at one and a half blocks
    // from a centre.
    const double sigma = block / 3;
    const int columns = blocksAcross(width, block), rows = blocksAcross(height, block);
    const Taps across = tapsFor(columns, width, block, sigma);
    const Taps down = tapsFor(rows, height, block, sigma);

    // Only the block centres are needed: each source row is blurred across at the centre columns,
    // then those values are blurred down at the centre rows.
    std::vector<std::array<float, 4>> rowValues(static_cast<size_t>(height) * columns);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int c = 0; c < columns; ++c) {
            std::array<float, 4> sum{};
            const int first = across.first[c];
            for (int t = 0; t < across.count; ++t) {
                const QRgb p = line[across.index[first + t]];
                const float w = across.weight[first + t];
                sum[0] += w * qRed(p);
                sum[1] += w * qGreen(p);
                sum[2] += w * qBlue(p);
                sum[3] += w * qAlpha(p);
            }
            rowValues[static_cast<size_t>(y) * columns + c] = sum;
        }
    }
    std::vector<QRgb> colours(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            std::array<float, 4> sum{};
            const int first = down.first[r];
            for (int t = 0; t < down.count; ++t) {
                const auto& v = rowValues[static_cast<size_t>(down.index[first + t]) * columns + c];
                const float w = down.weight[first + t];
                for (int i = 0; i < 4; ++i)
                    sum[i] += w * v[i];
            }
            // The colour channels are capped at alpha so that the result remains valid
            // premultiplied data after rounding.
            const unsigned a = opaque ? 255 : channel(sum[3]);
            colours[static_cast<size_t>(r) * columns + c] =
                qRgba(std::min(channel(sum[0]), a), std::min(channel(sum[1]), a), std::min(channel(sum[2]), a), a);
        }
    }

    QImage out(source.size(), source.format());
    // The output keeps the input's device pixel ratio, so it is drawn at the same size in points.
    out.setDevicePixelRatio(image.devicePixelRatio());
    const std::vector<int> columnOf = blockOf(width, columns, block);
    const std::vector<int> rowOf = blockOf(height, rows, block);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* blockColours = colours.data() + static_cast<size_t>(rowOf[y]) * columns;
        for (int x = 0; x < width; ++x)
            line[x] = blockColours[columnOf[x]];
    }
    return out;
}

} // namespace scrivio::Pixelate
