/*
 * Checks that the canvas view repaints only small areas while a pen stroke grows, repaints the
 * whole view when a stroke is committed or the board changes, and leaves on screen exactly what a
 * full repaint would draw. The fixture builds a CanvasView over twelve line items. It uses a
 * manual clock and a ticker whose frames run only when tick() calls the stored callback. A
 * PaintLog filter, installed after the first settle, records each paint rectangle. Tests clear the
 * log, send synthetic mouse events, then wait with repainted() or quiet() before reading the log
 * or the backing store.
 */
#include "support/TestSupport.h"
#include "ui/annotate/CanvasView.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <QTest>

#include <cmath>
#include <functional>

namespace scrivio {
namespace {

// The rectangles of the paint events a widget receives.
class PaintLog final : public QObject {
public:
    // Grows across events until a test clears it, so tests clear it right before the step whose
    // paints they want to count.
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        // Returning false lets the paint event still reach the view, so logging never changes what
        // gets drawn.
        return false;
    }
};

// Frames advance only when the test says so.
class ManualTicker final : public FrameTicker {
public:
    explicit ManualTicker(std::function<void()>& slot) : m_slot(slot) {}
    // Empties the fixture's stored callback, so tick() finds nothing to call once the view has
    // dropped its ticker.
    ~ManualTicker() override { m_slot = nullptr; }

private:
    // A reference, so the std::function it names must outlive the ticker; here it is the fixture's
    // m_tick member.
    std::function<void()>& m_slot;
};

class CanvasRepaintTest : public test::PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        state = std::make_unique<AnnotateState>();
        CanvasServices services{&clock, {}, {}};
        // Instead of running a timer, the factory keeps the view's frame callback in m_tick, so
        // frames advance only when tick() calls it.
        services.makeTicker = [this](std::function<void()> tick) {
            m_tick = std::move(tick);
            return std::make_unique<ManualTicker>(m_tick);
        };
        view = std::make_unique<CanvasView>(*state, std::move(services));
        view->resize(800, 600);
        ItemList items;
        for (int i = 0; i < 12; ++i)
            items.append(share(line({40.0 + 60 * i, 40}, {80.0 + 50 * i, 560})));
        view->canvas().setItems(items);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        // Installed only after settle(), so the paints from first showing the window are not
        // logged.
        view->installEventFilter(&log);
    }
    void TearDown() override
    {
        // The view goes before the state it was built from, and posted deferred deletions are
        // flushed before the prefs fixture tears down.
        view.reset();
        state.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrefsFixture::TearDown();
    }

    static AnnotationItem line(QPointF from, QPointF to)
    {
        AnnotationItem item;
        item.kind = ItemKind::line;
        item.points = {from, to};
        item.width = 6;
        item.color = QColor(0x34C759);
        return item;
    }

    void settle()
    {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    // Repaints wait for the display's next frame. These wait until the view repaints, and until it has
    // repainted everything it had waiting.
    bool repainted()
    {
        // True as soon as any paint rectangle is logged, false after 2000 ms with none.
        return QTest::qWaitFor([this] { return !log.rects.isEmpty(); }, 2000);
    }
    void quiet()
    {
        // Clears the log and waits 50 ms until one whole wait passes with no paint, giving up
        // after 40 rounds (about 2 s).
        for (int i = 0; i < 40; ++i) {
            log.rects.clear();
            QTest::qWait(50);
            if (log.rects.isEmpty())
                return;
        }
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // Press and release name the left button; moves name none, and the held mask says whether
        // a drag is in progress.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
        settle();
    }
    void press(QPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void drag(QPoint to) { mouse(QEvent::MouseMove, to, Qt::LeftButton); }
    void hover(QPoint to) { mouse(QEvent::MouseMove, to, Qt::NoButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void tick()
    {
        // The clock moves by 1/60 before the frame callback runs, so each frame sees time pass.
        clock.advance(1.0 / 60);
        if (m_tick)
            m_tick();
        settle();
    }

    // What the window shows after all its repaints, partial or not.
    QImage onScreen() const
    {
        QPaintDevice* device = view->backingStore()->paintDevice();
        // Only a raster image device can be read back; any other device yields an empty image,
        // whose size then fails to match the grab.
        return device->devType() == QInternal::Image ? *static_cast<QImage*>(device) : QImage();
    }

    test::ManualClock clock;
    std::unique_ptr<AnnotateState> state;
    std::unique_ptr<CanvasView> view;
    PaintLog log;

private:
    std::function<void()> m_tick;
};

// Late in a long stroke, repainting all of it would be far more than a hundredth of the window.
TEST_F(CanvasRepaintTest, APenDragRepaintsTheEndOfTheStrokeAndCommittingRepaintsAll)
{
    state->setTool(AnnotateTool::pen);
    settle();
    log.rects.clear();
    press({100, 300});
    for (int x = 110; x <= 400; x += 10) {
        log.rects.clear();
        // The end follows a sine wave, e.g. x = 120 gives 300 + int(20 · sin 3) = 300 + int(2.82)
        // = 302.
        const QPoint at(x, 300 + static_cast<int>(20 * std::sin(x / 40.0)));
        drag(at);
        ASSERT_TRUE(repainted()) << x;
        QRegion covered;
        for (const QRect& r : std::as_const(log.rects)) {
            // A hundredth of 800 × 600 is 4800 pixels, so a 69 × 69 rectangle (4761) passes and a
            // 70 × 70 one (4900) fails.
            EXPECT_LT(r.width() * r.height(), view->width() * view->height() / 100) << x;
            covered |= r;
        }
        // The 9 × 9 square from at − 4 to at + 4 must lie wholly inside the union of this step's
        // repainted rectangles.
        EXPECT_TRUE((QRegion(QRect(at, QSize(1, 1)).adjusted(-4, -4, 4, 4)) - covered).isEmpty())
            << "the new end of the stroke at " << x;
    }

    log.rects.clear();
    release({400, 300});
    ASSERT_TRUE(repainted());
    // contains() on a list matches exactly, so one paint event must cover precisely the view's
    // rectangle.
    EXPECT_TRUE(log.rects.contains(view->rect()));
    // The twelve lines from SetUp plus the committed stroke.
    EXPECT_EQ(view->canvas().items().size(), 13);

    log.rects.clear();
    state->setBoard(Board::white);
    settle();
    ASSERT_TRUE(repainted());
    EXPECT_TRUE(log.rects.contains(view->rect())) << "a board changes the background everywhere";
}

// Whatever the partial repaints left on the screen is what a full repaint draws now: nothing stays
// behind where a stroke, a trail or the indicator used to be.
TEST_F(CanvasRepaintTest, PartialRepaintsLeaveWhatAFullRepaintWouldShow)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const QList<Case> cases = {
        {"pen stroke being drawn, crossing itself",
         [&] {
             state->setTool(AnnotateTool::pen);
             settle();
             // x = 400 + 250 sin t and y = 300 + 120 sin 2t; t reaches 60 × 0.125 = 7.5, past one
             // full loop of 2π, so the path crosses itself.
             const auto figureEight = [](double t) {
                 return QPoint(400 + static_cast<int>(std::lround(250 * std::sin(t))),
                               300 + static_cast<int>(std::lround(120 * std::sin(2 * t))));
             };
             press(figureEight(0));
             for (int i = 1; i <= 60; ++i) {
                 log.rects.clear();
                 drag(figureEight(i * 0.125));
                 ASSERT_TRUE(repainted());
             }
         }},
        {"tool indicator following the pointer",
         [&] {
             state->setTool(AnnotateTool::rect);
             settle();
             // The pointer goes from (100, 500) to (700, 110) in 30 steps.
             for (int i = 0; i <= 30; ++i)
                 hover({100 + 20 * i, 500 - 13 * i});
         }},
        {"laser trail fading away",
         [&] {
             state->setTool(AnnotateTool::laser);
             settle();
             press({200, 200});
             // Every drag is followed by one frame, and after release 20 more frames let the trail
             // fade.
             for (int i = 1; i <= 30; ++i) {
                 drag({200 + 12 * i, 200 + static_cast<int>(80 * std::sin(i / 5.0))});
                 tick();
             }
             release({560, 200});
             for (int i = 0; i < 20; ++i)
                 tick();
         }},
        {"item moved by dragging",
         [&] {
             state->setTool(AnnotateTool::move);
             settle();
             // With canvas y pointing up in this 600-high view, view point (40, 560) is canvas
             // (40, 40), the start of the first line; the drag ends at (190, 460).
             press({40, 560});
             for (int i = 1; i <= 10; ++i)
                 drag({40 + 15 * i, 560 - 10 * i});
             release({190, 460});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        quiet();
        // Both images go to RGB32 so pixel() compares the same format; a channel may differ by up
        // to 2 before a pixel counts as differing.
        const QImage shown = onScreen().convertToFormat(QImage::Format_RGB32);
        const QImage full = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), full.size());
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = full.pixel(x, y);
                differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                             std::abs(qBlue(a) - qBlue(b)) > 2;
            }
        EXPECT_EQ(differing, 0);
        // Ends any press still held, such as the pen case's, so the next case starts with no
        // button down.
        release({700, 80});
    }
}

} // namespace
} // namespace scrivio
