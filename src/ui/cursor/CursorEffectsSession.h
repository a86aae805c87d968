#pragma once

#include "core/cursor/CursorStyle.h"
#include "core/cursor/CursorTracker.h"
#include "platform/InputMonitor.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace scrivio {

class Clock;
class CursorOverlayView;
class OverlayPanel;

// The cursor effects while at least one of them is on: a click-through overlay on every display, the
// subscription to the pointer's moves and clicks, and the timers of fades and bursts. Everything it
// creates goes with it.
//
// Nothing runs on a clock while the pointer rests: a move paints at once when the last paint is at
// least 1/120 s old, else in the next 1/120 s slot; a fade or a burst runs a 1/120 s timer until it
// ends; the highlight that hides at rest waits on one single-shot timer.
class CursorEffectsSession : public QObject {
    Q_OBJECT
public:
    static constexpr double kSlot = 1.0 / 120;

    explicit CursorEffectsSession(const Clock& clock, QObject* parent = nullptr);
    ~CursorEffectsSession() override;

    // Reads the style again and gives it to every overlay with the two switches, then one tick.
    void apply(bool highlight, bool spotlight);
    // New overlays for the displays there are now.
    void rebuildWindows();
    QList<quint64> windowNumbers() const;

    // One frame: the pointer's place and buttons, the highlight's visibility, every overlay.
    void tick();

    struct Located {
        quint32 display = 0;
        QPointF local;
    };
    // The first display in the screen order whose frame holds the global point (y up), and the point
    // on it.
    static std::optional<Located> locate(QPointF global);

    // Test hook: the overlay of a display.
    CursorOverlayView* viewOn(quint32 display) const;

private:
    struct Overlay {
        QPointer<OverlayPanel> panel;
        QPointer<CursorOverlayView> view;
    };

    void handle(const InputEvent& event);
    void scheduleFrame();
    void dropWindows();

    const Clock& m_clock;
    bool m_highlight = false;
    bool m_spotlight = false;
    CursorStyle m_style;
    CursorTracker m_tracker;
    std::map<quint32, Overlay> m_overlays;
    std::unique_ptr<InputMonitor::Subscription> m_input;
    std::optional<double> m_lastFrame;
    QTimer m_slot;
    QTimer m_animation;
    QTimer m_rest;
};

} // namespace scrivio
