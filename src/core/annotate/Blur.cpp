#include "core/annotate/Blur.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace scrivio::Blur {

namespace {

// Per row, the first and last cell that may be non-zero; first > last for an empty row.
using Spans = std::vector<std::pair<int, int>>;

// Only the part of each row that can be non-zero is worked on: a thin diagonal stroke leaves most of its
// layer empty, and these passes, unlike the column passes, cannot be vectorised.
void boxRows(const float* in, float* out, int width, int radius, Spans& spans)
{
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (size_t y = 0; y < spans.size(); ++y) {
        auto& [first, last] = spans[y];
        if (first > last)
            continue;
        first = std::max(first - radius, 0);
        last = std::min(last + radius, width - 1);
        const float* src = in + y * width;
        float* dst = out + y * width;
        float sum = 0;
        for (int x = std::max(first - radius, 0); x <= std::min(first + radius, width - 1); ++x)
            sum += src[x];
        for (int x = first; x <= last; ++x) {
            dst[x] = sum * scale;
            if (x + radius + 1 < width)
                sum += src[x + radius + 1];
            if (x - radius >= 0)
                sum -= src[x - radius];
        }
    }
}

// Column sums are kept for a whole row at a time, so memory is walked in order.
void boxColumns(const float* in, float* out, int width, int height, int radius)
{
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    std::vector<float> sums(static_cast<size_t>(width), 0.0f);
    const auto row = [&](int y) { return in + static_cast<size_t>(y) * width; };
    for (int y = 0; y <= std::min(radius, height - 1); ++y) {
        const float* src = row(y);
        for (int x = 0; x < width; ++x)
            sums[x] += src[x];
    }
    for (int y = 0; y < height; ++y) {
        float* dst = out + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            dst[x] = sums[x] * scale;
        if (y + radius + 1 < height) {
            const float* add = row(y + radius + 1);
            for (int x = 0; x < width; ++x)
                sums[x] += add[x];
        }
        if (y - radius >= 0) {
            const float* remove = row(y - radius);
            for (int x = 0; x < width; ++x)
                sums[x] -= remove[x];
        }
    }
}

// Blurs wider than this many pixels work on a copy reduced by an integer factor: three box passes
// stay close to a Gaussian only while each box spans a few pixels, and the reduced copy is cheaper.
constexpr double kReduceAbove = 6;

int reductionFor(double sigma)
{
    return sigma < kReduceAbove ? 1 : std::clamp(static_cast<int>(sigma / 2.75), 1, 8);
}

// Below half a level of 8-bit alpha.
constexpr float kFaint = 0.5f / 255;

// A reduced plane, padded by one empty cell on every side, sampled back at full size.
struct Plane {
    std::vector<float>& values;
    int width = 0;
    int height = 0;
    int factor = 1;
    // Per row, the first and last cell that is not faint; first > last when there is none.
    std::vector<std::pair<int, int>> reach;
};

// Shadows are made on every frame of the laser; fresh buffers of a few megabytes each time would
// cost more in page faults than the blur itself, so each thread keeps its own.
std::vector<float>& scratch(int which)
{
    thread_local std::vector<float> buffers[3];
    return buffers[which];
}

Spans blurInPlace(std::span<float> plane, int width, int height, double sigma);

Plane blurredAlpha(const QImage& layer, double sigma)
{
    Plane plane{scratch(0), 0, 0, 1, {}};
    const int k = reductionFor(sigma);
    const int width = layer.width(), height = layer.height();
    const int across = (width + k - 1) / k;
    plane.factor = k;
    plane.width = across + 2;
    plane.height = (height + k - 1) / k + 2;
    plane.values.assign(static_cast<size_t>(plane.width) * plane.height, 0.0f);

    // Whole numbers are summed down the k rows of a band, then across each cell, and scaled once.
    thread_local std::vector<unsigned> columns;
    columns.resize(static_cast<size_t>(width));
    const float scale = 1.0f / (255.0f * static_cast<float>(k * k));
    for (int y0 = 0; y0 < height; y0 += k) {
        std::fill(columns.begin(), columns.end(), 0u);
        for (int y = y0; y < std::min(y0 + k, height); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            for (int x = 0; x < width; ++x)
                columns[x] += qAlpha(src[x]);
        }
        float* dst = plane.values.data() + static_cast<size_t>(y0 / k + 1) * plane.width + 1;
        for (int cell = 0, x = 0; cell < across; ++cell) {
            unsigned sum = 0;
            for (const int end = std::min(x + k, width); x < end; ++x)
                sum += columns[x];
            dst[cell] = static_cast<float>(sum) * scale;
        }
    }
    // Averaging over k x k cells and interpolating back each widen the result a little (variance
    // k^2 / 12 and k^2 / 6); the blur of the reduced plane makes up the rest.
    const double reduced = k == 1 ? sigma : std::sqrt(sigma * sigma - k * k / 4.0) / k;
    plane.reach = blurInPlace(plane.values, plane.width, plane.height, reduced);
    for (int j = 0; j < plane.height; ++j) {
        const float* values = plane.values.data() + static_cast<size_t>(j) * plane.width;
        auto& [first, last] = plane.reach[j];
        while (first <= last && values[first] < kFaint)
            ++first;
        while (last >= first && values[last] < kFaint)
            --last;
    }
    return plane;
}

// Linear interpolation weights of one axis: full-size pixel i samples cells index[i] and index[i] + 1.
struct Taps {
    std::vector<int> index;
    std::vector<float> w0;
    std::vector<float> w1;
};

Taps tapsFor(int size, int cells, int factor, double offset)
{
    Taps taps;
    taps.index.resize(static_cast<size_t>(size));
    taps.w0.resize(static_cast<size_t>(size));
    taps.w1.resize(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        // Cell c (padded) has its centre at full-size coordinate (c - 0.5) * factor.
        const double u = (i + 0.5 - offset) / factor + 0.5;
        if (u <= 0 || u >= cells - 1) {
            taps.index[i] = 0;
            taps.w0[i] = taps.w1[i] = 0;
            continue;
        }
        const int c = static_cast<int>(u);
        const auto t = static_cast<float>(u - c);
        taps.index[i] = c;
        taps.w0[i] = 1 - t;
        taps.w1[i] = t;
    }
    return taps;
}

// Each of the four 8-bit channels of a premultiplied pixel times a / 255, rounded.
QRgb scaled(QRgb pixel, unsigned a)
{
    unsigned redBlue = (pixel & 0xff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    unsigned alphaGreen = ((pixel >> 8) & 0xff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return redBlue | alphaGreen;
}

// Writes the shadow of layer, or layer over its shadow, into out, which has layer's size and may be
// layer itself: each pixel is read before it is written.
void compose(const QImage& layer, QImage& out, double sigma, const QColor& color, QPointF offset, bool over)
{
    const int width = layer.width(), height = layer.height();
    if (layer.isNull())
        return;

    const Plane plane = blurredAlpha(layer, std::max(sigma, 0.0));
    const Taps xs = tapsFor(width, plane.width, plane.factor, offset.x());
    const Taps ys = tapsFor(height, plane.height, plane.factor, offset.y());

    // The shadow's pixel at each coverage.
    const QRgb tint = qPremultiply(color.rgba());
    QRgb shade[256];
    for (unsigned a = 0; a < 256; ++a)
        shade[a] = scaled(tint, a);

    // Pixels sampling cells from c on start at firstPixel[c] (the taps only move right along a row).
    std::vector<int> firstPixel(static_cast<size_t>(plane.width) + 1, width);
    for (int x = width - 1; x >= 0; --x)
        if (xs.w0[x] + xs.w1[x] > 0)
            firstPixel[xs.index[x]] = x;
    for (int c = plane.width - 1; c >= 0; --c)
        firstPixel[c] = std::min(firstPixel[c], firstPixel[c + 1]);

    const auto keep = [&](const QRgb* src, QRgb* dst, int from, int to) {
        if (from >= to)
            return;
        if (!over)
            std::fill(dst + from, dst + to, 0u);
        else if (dst != src)
            std::copy(src + from, src + to, dst + from);
    };
    std::vector<float>& row = scratch(2);
    row.assign(static_cast<size_t>(plane.width), 0.0f);
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const float v0 = ys.w0[y], v1 = ys.w1[y];
        const int j = ys.index[y];
        // Most of a layer is usually beyond the shadow's reach: only the span of the row that the
        // shadow touches is worked on, the rest is copied.
        int first = plane.width, last = -1;
        for (const auto& [weight, reach] : {std::pair{v0, plane.reach[j]}, std::pair{v1, plane.reach[j + 1]}}) {
            if (weight > 0 && reach.first <= reach.second) {
                first = std::min(first, reach.first);
                last = std::max(last, reach.second);
            }
        }
        if (last < first) {
            keep(src, dst, 0, width);
            continue;
        }
        const float* r0 = plane.values.data() + static_cast<size_t>(j) * plane.width;
        const float* r1 = r0 + plane.width;
        for (int c = std::max(first - 1, 0); c <= std::min(last + 1, plane.width - 1); ++c)
            row[c] = v0 * r0[c] + v1 * r1[c];
        const int from = firstPixel[std::max(first - 1, 0)], to = firstPixel[std::min(last + 1, plane.width)];
        keep(src, dst, 0, from);
        keep(src, dst, to, width);
        for (int x = from; x < to; ++x) {
            const int c = xs.index[x];
            const float a = xs.w0[x] * row[c] + xs.w1[x] * row[c + 1];
            const int coverage = std::clamp(static_cast<int>(a * 255.0f + 0.5f), 0, 255);
            const QRgb s = over ? src[x] : 0u;
            const unsigned sa = qAlpha(s);
            if (coverage == 0 || sa == 255)
                dst[x] = s;
            else if (sa == 0)
                dst[x] = shade[coverage];
            else
                dst[x] = s + scaled(shade[coverage], 255 - sa);
        }
    }
}

// Small blurs apply the three boxes at once as one kernel: a few multiply-adds per cell that the
// compiler can vectorise, where the running sums of box passes go one cell at a time.
constexpr size_t kDirectTaps = 15;

std::vector<float> combined(const std::array<int, 3>& widths)
{
    std::vector<float> kernel{1.0f};
    for (int w : widths) {
        std::vector<float> wider(kernel.size() + static_cast<size_t>(w) - 1, 0.0f);
        for (size_t i = 0; i < kernel.size(); ++i)
            for (int j = 0; j < w; ++j)
                wider[i + static_cast<size_t>(j)] += kernel[i] / static_cast<float>(w);
        kernel = std::move(wider);
    }
    return kernel;
}

void convolveRows(const float* in, float* out, int width, const std::vector<float>& kernel, Spans& spans)
{
    const int reach = static_cast<int>(kernel.size() / 2);
    for (size_t y = 0; y < spans.size(); ++y) {
        auto& [first, last] = spans[y];
        if (first > last)
            continue;
        first = std::max(first - reach, 0);
        last = std::min(last + reach, width - 1);
        const float* src = in + y * width;
        float* dst = out + y * width;
        std::fill(dst + first, dst + last + 1, 0.0f);
        for (int k = 0; k < static_cast<int>(kernel.size()); ++k) {
            const int shift = k - reach;
            const float weight = kernel[k];
            const int from = std::max(first, -shift), to = std::min(last + 1, width - shift);
            for (int x = from; x < to; ++x)
                dst[x] += weight * src[x + shift];
        }
    }
}

// A result row can only be non-zero where a row within the kernel's reach has its span, so only those
// columns are worked on; out must already hold zeros elsewhere. The spans become those of the result.
void convolveColumns(const float* in, float* out, int width, int height, const std::vector<float>& kernel, Spans& spans)
{
    const int reach = static_cast<int>(kernel.size() / 2);
    Spans result(spans.size(), {width, -1});
    for (int y = 0; y < height; ++y) {
        auto& [first, last] = result[y];
        for (int j = std::max(y - reach, 0); j <= std::min(y + reach, height - 1); ++j) {
            if (spans[j].first > spans[j].second)
                continue;
            first = std::min(first, spans[j].first);
            last = std::max(last, spans[j].second);
        }
        if (first > last)
            continue;
        float* dst = out + static_cast<size_t>(y) * width;
        std::fill(dst + first, dst + last + 1, 0.0f);
        for (int k = 0; k < static_cast<int>(kernel.size()); ++k) {
            const int from = y + k - reach;
            if (from < 0 || from >= height)
                continue;
            const float* src = in + static_cast<size_t>(from) * width;
            const float weight = kernel[k];
            for (int x = first; x <= last; ++x)
                dst[x] += weight * src[x];
        }
    }
    spans = std::move(result);
}

// The blur of gaussian(), giving per row the bounds of what may be non-zero in the result.
Spans blurInPlace(std::span<float> plane, int width, int height, double sigma)
{
    const size_t size = static_cast<size_t>(width) * height;
    Spans spans(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const float* row = plane.data() + static_cast<size_t>(y) * width;
        int first = 0, last = width - 1;
        while (first < width && row[first] == 0)
            ++first;
        while (last > first && row[last] == 0)
            --last;
        spans[y] = {first, first < width ? last : -1};
    }
    if (sigma < 0.3)
        return spans;
    // Outside the spans both buffers must hold zeros, since the passes leave them alone.
    std::vector<float>& spare = scratch(1);
    spare.assign(size, 0.0f);
    const std::array<int, 3> widths = boxWidths(sigma);

    const std::vector<float> kernel = combined(widths);
    if (kernel.size() <= kDirectTaps) {
        convolveRows(plane.data(), spare.data(), width, kernel, spans);
        convolveColumns(spare.data(), plane.data(), width, height, kernel, spans);
        return spans;
    }
    float* from = plane.data();
    float* to = spare.data();
    for (int w : widths) {
        if (w > 1) {
            boxRows(from, to, width, (w - 1) / 2, spans);
            std::swap(from, to);
        }
    }
    for (int w : widths) {
        if (w > 1) {
            boxColumns(from, to, width, height, (w - 1) / 2);
            std::swap(from, to);
        }
    }
    if (from != plane.data())
        std::copy(from, from + size, plane.data());
    std::fill(spans.begin(), spans.end(), std::pair{0, width - 1});
    return spans;
}

} // namespace

std::array<int, 3> boxWidths(double sigma)
{
    constexpr int n = 3;
    if (sigma <= 0)
        return {1, 1, 1};
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // How many of the passes take the narrower box so that the variances add up to sigma^2.
    const double m = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int narrow = static_cast<int>(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < narrow ? lower : upper;
    return widths;
}

void gaussian(std::span<float> plane, int width, int height, double sigma)
{
    if (width > 0 && height > 0 && plane.size() >= static_cast<size_t>(width) * height)
        blurInPlace(plane, width, height, sigma);
}

QImage shadow(const QImage& layer, double sigma, const QColor& color, QPointF offset)
{
    const QImage source = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(layer.devicePixelRatio());
    compose(source, out, sigma, color, offset, false);
    return out;
}

QImage withShadow(QImage layer, double sigma, const QColor& color, QPointF offset)
{
    if (layer.format() != QImage::Format_ARGB32_Premultiplied)
        layer.convertTo(QImage::Format_ARGB32_Premultiplied);
    compose(layer, layer, sigma, color, offset, true);
    return layer;
}

} // namespace scrivio::Blur
