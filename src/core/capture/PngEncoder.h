#pragma once

#include <QByteArray>
#include <QImage>

// PNG files of screenshots, made quickly: a screenshot is handed over while the user waits.
namespace scrivio::PngEncoder {

// 8 bits per channel, with alpha only when the image has an alpha channel; empty on failure.
QByteArray encode(const QImage& image);

} // namespace scrivio::PngEncoder
