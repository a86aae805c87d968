#include "core/capture/PngEncoder.h"

#include <cstdlib>
#include <memory>
#include <spng.h>
#include <vector>

namespace scrivio::PngEncoder {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Measured at 1080p on screen content (text on flat and gradient fills): without row filters and
// at deflate level 1, encoding takes about a third of the time of Qt's writer and the file comes
// out smaller; on such content the filters that slower settings try add size rather than save it.
constexpr int kCompressionLevel = 1;

void toRgb(const QRgb* from, int width, unsigned char* to)
{
    for (int x = 0; x < width; ++x, to += 3) {
        to[0] = static_cast<unsigned char>(qRed(from[x]));
        to[1] = static_cast<unsigned char>(qGreen(from[x]));
        to[2] = static_cast<unsigned char>(qBlue(from[x]));
    }
}

} // namespace

QByteArray encode(const QImage& image)
{
    if (image.isNull())
        return {};
    const bool alpha = image.hasAlphaChannel();
    // Rows go to the encoder one at a time in its byte order: opaque pixels are repacked on the fly,
    // others converted once (straight alpha, as PNG stores it).
    const QImage source = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
    const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return {};
    spng_ctx* ctx = context.get();
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(source.width());
    header.height = static_cast<uint32_t>(source.height());
    header.bit_depth = 8;
    header.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    if (spng_set_ihdr(ctx, &header) != 0 ||
        spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        return {};

    const int width = source.width();
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < source.height(); ++y) {
        int result;
        if (alpha) {
            result = spng_encode_row(ctx, source.constScanLine(y), static_cast<size_t>(width) * 4);
        } else {
            toRgb(reinterpret_cast<const QRgb*>(source.constScanLine(y)), width, row.data());
            result = spng_encode_row(ctx, row.data(), row.size());
        }
        if (result != 0 && !(result == SPNG_EOI && y == source.height() - 1))
            return {};
    }
    size_t length = 0;
    int error = 0;
    void* png = spng_get_png_buffer(ctx, &length, &error);
    if (!png || error != 0) {
        std::free(png);
        return {};
    }
    QByteArray bytes(static_cast<const char*>(png), static_cast<qsizetype>(length));
    std::free(png);
    return bytes;
}

} // namespace scrivio::PngEncoder
