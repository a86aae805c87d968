/*
 * Benchmarks annotation drawing: one canvas frame during a pen stroke, a frame after the item list
 * changes, one step and draw of a laser trail, and Renderer::draw for each item kind and text
 * style. All of them paint into a 1920×1080 premultiplied ARGB image. main starts Qt on the
 * offscreen platform, calls environment() before any benchmark runs, and registers the per-kind
 * benchmarks at run time before the benchmark library reads its arguments.
 */
#include "BenchSupport.h"
#include "core/Clock.h"
#include "core/annotate/Canvas.h"
#include "core/annotate/CanvasPainter.h"
#include "core/annotate/LaserTrail.h"
#include "core/annotate/Renderer.h"
#include "core/settings/Prefs.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace scrivio;
using namespace scrivio::bench;

namespace {

const QSize kScreen(1920, 1080);

// Ticker factory for CanvasServices that ignores the callback it is given and returns no ticker.
std::unique_ptr<FrameTicker> noTicker(std::function<void()>)
{
    return nullptr;
}

// One frame while a 200-point pen stroke is being drawn over committed items.
void BM_CanvasFrame(benchmark::State& bench)
{
    Environment& env = environment();
    AnnotateState state;
    state.setTool(AnnotateTool::pen);
    state.setBoard(Board::none);
    Canvas canvas(QSizeF(kScreen), state, CanvasServices{&env.clock, noTicker, {}});
    // bench.range(0) is the Arg below, the number of committed items under the stroke: 10 or 1000.
    canvas.setItems(mixedItems(static_cast<int>(bench.range(0))));
    canvas.mouseDown({{200, 500}, 1, {}});
    for (int i = 1; i < 200; ++i)
        canvas.mouseDragged({{200 + 7.0 * i, 500 + 200 * std::sin(i / 15.0)}, 1, {}});
    // mouseDown plus the 199 drags should leave a 200-point draft. If the canvas kept any other
    // count, the frame would not be the one the benchmark names, so the run is skipped.
    if (!canvas.draft() || canvas.draft()->points.size() != 200) {
        bench.SkipWithError("the draft does not hold 200 points");
        return;
    }

    QImage target(kScreen, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    CanvasPainter painter;
    {
        QPainter p(&target);
        painter.paint(p, canvas);
    }
    for (auto _ : bench) {
        QPainter p(&target);
        painter.paint(p, canvas);
    }
    // Layer builds counted over the warm-up paint and all timed frames.
    bench.counters["layer_builds"] = painter.layerBuilds();
}
BENCHMARK(BM_CanvasFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The frame after a change below the top item: the layer is drawn again from scratch.
void BM_LayerRebuild(benchmark::State& bench)
{
    Environment& env = environment();
    AnnotateState state;
    Canvas canvas(QSizeF(kScreen), state, CanvasServices{&env.clock, noTicker, {}});
    const ItemList items = mixedItems(static_cast<int>(bench.range(0)));
    ItemList moved = items;
    // Only the first item changes, moved by one pixel in x and y.
    moved[0] = share(items[0]->offsetBy(1, 1));
    QImage target(kScreen, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    CanvasPainter painter;
    bool flip = false;
    for (auto _ : bench) {
        // Alternating the two lists makes every iteration a change from the one before it.
        canvas.setItems((flip = !flip) ? moved : items);
        QPainter p(&target);
        painter.paint(p, canvas);
    }
    bench.counters["layer_builds"] = painter.layerBuilds();
}
BENCHMARK(BM_LayerRebuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One step and one draw of a trail left by a second of pointer movement at 120 Hz.
void BM_LaserFrame(benchmark::State& bench)
{
    environment();
    // The pref is clamped to at least 0.2; a pref of 0 becomes 0.2.
    const double fade = std::max(Prefs::doubleFor(Pref::annotateLaserFade), 0.2);
    const auto along = [](int i) { return QPointF(300 + 10.0 * i, 540 + 250 * std::sin(i / 20.0)); };
    LaserTrail made;
    made.start(along(0), 0);
    // Point i is stamped at i/120 s, so the 121 points span 0 to 1.0 s and now = 1.0 is the last
    // point's time.
    for (int i = 1; i <= 120; ++i)
        made.move(along(i), i / 120.0);
    const double now = 1.0;

    QImage target(kScreen, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    for (auto _ : bench) {
        // A fresh copy each iteration, so every step starts from the same unstepped trail.
        LaserTrail trail = made;
        trail.step(now, fade);
        QPainter p(&target);
        // Flips the y axis: y grows upward from the bottom edge, and y = 0 lands on image row
        // 1080.
        p.translate(0, kScreen.height());
        p.scale(1, -1);
        trail.draw(p, now, fade, QColor(0xFF2D55), 8);
    }
}
BENCHMARK(BM_LaserFrame)->Unit(benchmark::kMillisecond);

void BM_DrawEachKind(benchmark::State& bench, const AnnotationItem& item)
{
    QImage target(kScreen, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter p(&target);
    p.translate(0, kScreen.height());
    p.scale(1, -1);
    for (auto _ : bench)
        Renderer::draw(p, item, true);
}

// Builds 11 named items plus one text item per style, which gives 15 benchmarks.
std::vector<std::pair<std::string, AnnotationItem>> oneOfEachKind()
{
    const auto make = [](ItemKind kind, QList<QPointF> points) {
        AnnotationItem item;
        item.kind = kind;
        item.points = std::move(points);
        item.color = QColor(0xFF3B30);
        item.width = 4;
        return item;
    };
    const QList<QPointF> stroke = wave({600, 500}, 200, 2, 80);
    AnnotationItem highlighter = make(ItemKind::highlighter, stroke);
    highlighter.width = 16;
    AnnotationItem filled = make(ItemKind::rect, {{600, 400}, {900, 600}});
    filled.filled = true;
    AnnotationItem badge = make(ItemKind::step, {{800, 500}});
    badge.number = 3;
    AnnotationItem redaction = make(ItemKind::redact, {{600, 400}, {900, 600}});
    AnnotationItem picture = redaction;
    // Identical to the hatch redaction except for its 30×20 grey image.
    picture.image = QImage(30, 20, QImage::Format_RGB32);
    picture.image.fill(QColor(0x808080));

    std::vector<std::pair<std::string, AnnotationItem>> items = {
        {"pen", make(ItemKind::pen, stroke)},
        {"line", make(ItemKind::line, {{600, 400}, {1000, 600}})},
        {"arrow", make(ItemKind::arrow, {{600, 400}, {1000, 600}})},
        {"rect", make(ItemKind::rect, {{600, 400}, {900, 600}})},
        {"rect_filled", filled},
        {"ellipse", make(ItemKind::ellipse, {{600, 400}, {900, 600}})},
        {"rhombus", make(ItemKind::rhombus, {{600, 400}, {900, 600}})},
        {"highlighter", highlighter},
        {"step", badge},
        {"redact_hatch", redaction},
        {"redact_picture", picture},
    };
    for (const TextStyle style : {TextStyle::plain, TextStyle::outline, TextStyle::pill, TextStyle::shadow}) {
        AnnotationItem text = make(ItemKind::text, {{600, 600}});
        text.text = QStringLiteral("Quarterly numbers");
        text.textStyle = style;
        items.emplace_back("text_" + rawValue(style).toStdString(), text);
    }
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    environment();
    // Each item is copied into its registration, so the temporary list may end after the loop.
    for (const auto& [name, item] : oneOfEachKind())
        benchmark::RegisterBenchmark(("BM_DrawEachKind/" + name).c_str(), BM_DrawEachKind, item)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
