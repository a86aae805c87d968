/*
 * Measures Pixelate::pixelate on a light image ruled with lines of black text, at 400×300 and
 * 1920×1080, using the block size Pixelate::blockSize gives for that region. The image and block
 * size are made once, outside the timed loop, so only the pixelation is timed.
 */
#include "core/capture/Pixelate.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace scrivio {
namespace {

// A region of a screen as it would be redacted: lines of text on a light window.
QImage textRegion(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Rows start at baseline 14 and repeat every 16 pixels, so 400×300 gets 18 rows (y = 14 …
    // 286).
    for (int y = 14; y < size.height(); y += 16)
        painter.drawText(4, y, QStringLiteral("Account 4411 2093 5577 · balance 1,204.17 · due 2027-02-01"));
    return image;
}

void BM_Pixelate(benchmark::State& state, QSize size)
{
    const QImage image = textRegion(size);
    const double block = Pixelate::blockSize(QSizeF(size), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Pixelate::pixelate(image, block));
}
BENCHMARK_CAPTURE(BM_Pixelate, 400x300, QSize(400, 300))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pixelate, 1920x1080, QSize(1920, 1080))->Unit(benchmark::kMillisecond);

} // namespace
} // namespace scrivio

int main(int argc, char** argv)
{
    // Set before QGuiApplication exists so it starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // text needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
