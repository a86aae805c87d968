#include "core/Screens.h"
#include "core/capture/PngEncoder.h"
#include "platform/Platform.h"
#include "ui/capture/ScreenCapture.h"
#include "ui/overlay/OverlayPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// Captures on a real X server (bench/capture.sh starts a private one with a compositor): ten
// ordinary windows of text and a translucent full-screen overlay of ours above them, as the
// annotation canvas would be, which every capture leaves out.
namespace scrivio {
namespace {

class TextWindow : public QWidget {
public:
    TextWindow(const QRect& geometry, int seed) : m_seed(seed)
    {
        setGeometry(geometry);
        setWindowTitle(QStringLiteral("Window %1").arg(seed));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor::fromHsv(m_seed * 36 % 360, 40, 250));
        gradient.setColorAt(1, QColor::fromHsv(m_seed * 36 % 360, 90, 200));
        painter.fillRect(rect(), gradient);
        painter.setPen(Qt::black);
        for (int y = 16; y < height(); y += 16)
            painter.drawText(6, y,
                             QStringLiteral("%1 · the quick brown fox jumps over the lazy dog %2").arg(m_seed).arg(y));
    }

private:
    int m_seed;
};

class Canvas : public OverlayPanel {
public:
    explicit Canvas(const QRect& qtGeometry)
        : OverlayPanel(Screens::toGlobal(QRectF(qtGeometry)), Level::annotate, false)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QColor(0, 0, 0, 40));
        painter.setPen(QPen(QColor(255, 40, 40), 6));
        painter.drawEllipse(rect().adjusted(300, 200, -300, -200));
    }
};

struct Desk {
    ScreenGrabber::Hold hold;
    std::vector<std::unique_ptr<TextWindow>> windows;
    std::unique_ptr<Canvas> canvas;
    QList<quint64> excluding;
};

// Made on first use, after the application; gone before it.
std::unique_ptr<Desk> g_desk;

Desk& desk()
{
    if (g_desk)
        return *g_desk;
    g_desk = std::make_unique<Desk>();
    // As a feature that captures would: held before anything is shown.
    g_desk->hold = Platform::instance().capture().hold();
    for (int i = 0; i < 10; ++i) {
        g_desk->windows.push_back(
            std::make_unique<TextWindow>(QRect(40 + (i % 5) * 360, 60 + (i / 5) * 480, 560, 420), i));
        g_desk->windows.back()->show();
    }
    g_desk->canvas = std::make_unique<Canvas>(QGuiApplication::primaryScreen()->geometry());
    g_desk->canvas->show();
    g_desk->excluding = {static_cast<quint64>(g_desk->canvas->winId())};
    QDeadlineTimer settle(1500);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *g_desk;
}

void BM_CaptureExcluding(benchmark::State& state, QRect rect)
{
    const QList<quint64> excluding = desk().excluding;
    ScreenGrabber& grabber = Platform::instance().capture();
    for (auto _ : state) {
        const ScreenGrabber::Result result = grabber.grab(rect, excluding, false);
        if (result.image.isNull()) {
            state.SkipWithError(result.error.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_CaptureExcluding, lens, QRect(890, 470, 140, 140))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CaptureExcluding, full, QRect(0, 0, 1920, 1080))->Unit(benchmark::kMillisecond);

void BM_Screenshot1080p(benchmark::State& state)
{
    const QList<quint64> excluding = desk().excluding;
    QScreen* screen = QGuiApplication::primaryScreen();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = ScreenCapture::captureDisplay(screen, excluding);
        const QByteArray png = PngEncoder::encode(image);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
        bytes = png.size();
    }
    state.counters["png_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_Screenshot1080p)->Unit(benchmark::kMillisecond);

bool listsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark_list_tests") == 0 ||
            std::strcmp(argv[i], "--benchmark_list_tests=true") == 0)
            return true;
    }
    return false;
}

} // namespace
} // namespace scrivio

int main(int argc, char** argv)
{
    if (scrivio::listsOnly(argc, argv)) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("bench_capture needs an X display: ./bench.sh capture runs it on a private one\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scrivio::g_desk.reset();
    return 0;
}
