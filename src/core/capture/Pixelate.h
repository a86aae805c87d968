#pragma once

#include <QImage>
#include <QSizeF>

// Redaction: a picture turned into square blocks of one colour each, so that text in it can no
// longer be read.
namespace scrivio::Pixelate {

// The side of a block for a region of this size in points on a display with this backing scale,
// in pixels: a seventh of the region's shorter side, at least 10 points.
double blockSize(QSizeF regionPoints, double devicePixelRatio);

// The picture as blocks of side blockSize (pixels) aligned to its top-left corner, cropped to its
// size. Each block takes the colour at its centre of the picture blurred with a Gaussian of
// standard deviation blockSize / 3, with the picture's edge pixels repeated outward. The blur
// makes each colour a weighted mean of the block and its neighbours, so that a thin stroke that
// happens to miss a centre still tints its block. The result has the input's format family
// (opaque or premultiplied) and device pixel ratio.
QImage pixelate(const QImage& image, double blockSize);

} // namespace scrivio::Pixelate
