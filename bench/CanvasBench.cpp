#include "BenchSupport.h"
#include "core/annotate/Canvas.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace scrivio;
using namespace scrivio::bench;

namespace {

// Bytes the allocator has handed out and not taken back (Qt's containers allocate with malloc, so
// counting operator new would miss them).
double liveHeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

AnnotationItem penStroke(int index, int points)
{
    AnnotationItem item;
    item.kind = ItemKind::pen;
    item.width = 4;
    const double x0 = (index % 40) * 48.0, y0 = (index / 40) * 40.0;
    item.points.reserve(points);
    for (int i = 0; i < points; ++i)
        item.points.append({x0 + (i % 40), y0 + 0.1 * i});
    return item;
}

AnnotateState& sharedState()
{
    environment();
    static AnnotateState state;
    return state;
}

void BM_HistoryMemory(benchmark::State& bench)
{
    for (auto _ : bench) {
        const double base = liveHeapBytes();
        auto canvas = std::make_unique<Canvas>(QSizeF(1920, 1080), sharedState());
        ItemList items;
        for (int i = 0; i < 1000; ++i)
            items.append(share(penStroke(i, 200)));
        canvas->setItems(std::move(items));
        const double itemBytes = liveHeapBytes() - base;

        for (int change = 0; change < 300; ++change) {
            canvas->pushUndo();
            ItemList next = canvas->items();
            const qsizetype i = (change * 7) % next.size();
            next[i] = share(next[i]->offsetBy(1, 1));
            canvas->setItems(std::move(next));
        }
        const double snapshotBytes = liveHeapBytes() - base - itemBytes;
        bench.counters["items_MB"] = itemBytes / 1e6;
        bench.counters["snapshots_MB"] = snapshotBytes / 1e6;
        bench.counters["memory_ratio"] = snapshotBytes / itemBytes;
        bench.counters["undo_steps"] = static_cast<double>(canvas->undoStack().size());
    }
}
BENCHMARK(BM_HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PushUndo(benchmark::State& bench)
{
    Canvas canvas(QSizeF(1920, 1080), sharedState());
    canvas.setItems(mixedItems(static_cast<int>(bench.range(0))));
    for (auto _ : bench)
        canvas.pushUndo();
}
BENCHMARK(BM_PushUndo)->Arg(1000);

// A snapshot shares the list until the change that follows it; this counts that change too, which is
// where the handles are really copied.
void BM_PushUndoThenChange(benchmark::State& bench)
{
    Canvas canvas(QSizeF(1920, 1080), sharedState());
    canvas.setItems(mixedItems(static_cast<int>(bench.range(0))));
    for (auto _ : bench) {
        canvas.pushUndo();
        ItemList next = canvas.items();
        next[0] = next[1];
        canvas.setItems(std::move(next));
    }
}
BENCHMARK(BM_PushUndoThenChange)->Arg(1000);

void BM_EraserHit(benchmark::State& bench)
{
    Canvas canvas(QSizeF(1920, 1080), sharedState());
    ItemList items = mixedItems(static_cast<int>(bench.range(0)));
    // The only item under the eraser is the bottom one, so every item is tested.
    AnnotationItem bottom = penStroke(0, 200);
    bottom.points = {{1900, 1070}, {1910, 1075}};
    items.prepend(share(bottom));
    canvas.setItems(items);
    for (auto _ : bench) {
        ItemRef hit = canvas.topmostHit({1905, 1072}, 10);
        benchmark::DoNotOptimize(hit);
        if (!hit || hit->id != bottom.id)
            bench.SkipWithError("missed the bottom item");
    }
}
BENCHMARK(BM_EraserHit)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
