/*
 * Test harness for Canvas. ManualTickers stands in for the frame ticker and counts tickers started
 * and still alive. FakeCanvasHost answers window questions from plain fields a test can set.
 * CanvasFixture builds a fresh AnnotateState and Canvas per test on top of the settings fixture,
 * with the fixture's own clock and ticker factory. Its helpers turn clicks, drags and typing into
 * the mouse and editor calls on the canvas, and summary() renders the item list as a short string
 * to compare.
 */
#pragma once

#include "TestSupport.h"
#include "core/annotate/Canvas.h"

#include <QStringList>

#include <vector>

namespace scrivio::test {

// A frame ticker that ticks only when the test says so.
struct ManualTickers {
    // Each ticker raises running on construction and lowers it on destruction, so running counts
    // the tickers still held.
    struct Ticker final : FrameTicker {
        ManualTickers* owner;
        explicit Ticker(ManualTickers* o) : owner(o) { ++owner->running; }
        ~Ticker() override { --owner->running; }
    };
    int running = 0;
    int started = 0;

    TickerFactory factory()
    {
        // The frame callback is discarded, so no ticker ever calls back; started counts every
        // ticker requested.
        return [this](std::function<void()>) {
            ++started;
            return std::make_unique<Ticker>(this);
        };
    }
};

class FakeCanvasHost final : public CanvasHost {
public:
    bool keyWindow = true;
    bool primaryButtonDown = true;
    std::optional<Placement> where = Placement{{1920, 0}, 7};
    int focusRequests = 0;

    bool isKeyWindow() const override { return keyWindow; }
    void makeKeyAndFocus() override
    {
        ++focusRequests;
        // A focus request always succeeds, so keyWindow set false by a test reads true again after
        // the next request.
        keyWindow = true;
    }
    std::optional<Placement> placement() const override { return where; }
    bool isPrimaryButtonDown() const override { return primaryButtonDown; }
    std::unique_ptr<TextEditor> createTextEditor() override { return nullptr; }
};

// A canvas with a hand-driven clock and ticker, and gestures spelled out as a user makes them.
class CanvasFixture : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        state = std::make_unique<AnnotateState>();
        canvas = std::make_unique<Canvas>(QSizeF(1000, 800), *state, CanvasServices{&clock, tickers.factory(), {}});
    }
    void TearDown() override
    {
        // The canvas holds a reference to the state, so it must go first.
        canvas.reset();
        state.reset();
        PrefsFixture::TearDown();
    }

    void click(QPointF p, Modifiers mods = {}, int clickCount = 1)
    {
        // clickCount is passed through as given, so a double click is one call with clickCount 2.
        canvas->mouseDown({p, clickCount, mods});
        canvas->mouseUp({p, clickCount, mods});
    }
    // Press at from, drag in even steps to to, release there.
    void drag(QPointF from, QPointF to, Modifiers mods = {}, int steps = 10, Modifiers releaseMods = {})
    {
        canvas->mouseDown({from, 1, mods});
        for (int i = 1; i <= steps; ++i)
            canvas->mouseDragged({from + (to - from) * (double(i) / steps), 1, mods});
        // The release carries the drag's modifiers plus releaseMods, so a modifier can be added at
        // release but never removed.
        canvas->mouseUp({to, 1, releaseMods | mods});
    }
    void type(const QString& text)
    {
        // ASSERT in a void helper only returns from the helper; the test continues but is marked
        // failed.
        ASSERT_NE(canvas->editor(), nullptr);
        canvas->editor()->setText(text);
        canvas->editorTextChanged();
    }

    // "kind[:filled][:auto]" per item, bottom to top; badges carry their number.
    QString summary() const
    {
        QStringList parts;
        for (const ItemRef& item : canvas->items()) {
            // The part starts with the kind's raw name, adds a step badge's number or a text
            // item's text in double quotes, then :filled and :auto in that order.
            QString part = rawValue(item->kind);
            if (item->kind == ItemKind::step)
                part += QString::number(item->number);
            if (item->kind == ItemKind::text)
                part += u'"' + item->text + u'"';
            if (item->filled)
                part += QStringLiteral(":filled");
            if (item->autoErase)
                part += QStringLiteral(":auto");
            parts << part;
        }
        // Items are joined with single spaces in the order items() returns them.
        return parts.join(u' ');
    }

    ManualClock clock;
    ManualTickers tickers;
    std::unique_ptr<AnnotateState> state;
    std::unique_ptr<Canvas> canvas;
};

} // namespace scrivio::test
