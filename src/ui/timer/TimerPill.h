#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace scrivio {

class OverlayPanel;
class PresentationTimer;
class TimerModel;
class TimerPillView;

// The timer while it is visible: the pill's window and view, and the ticker that reads the clock
// four times a second. Everything it creates goes with it, so a hidden timer never wakes.
class TimerPill : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMilliseconds = 250;
    inline static const QString windowTitle = QStringLiteral("Scrivio timer");

    // Shows the pill where it was last left, else at its place on the display under the pointer.
    TimerPill(PresentationTimer& timer, TimerModel& model, QObject* parent = nullptr);
    ~TimerPill() override;

    // After a display change: a pill left on no display goes back to its place on the display under
    // the pointer; one still on a display stays where it is.
    void displaysChanged();

    OverlayPanel* panel() const;
    TimerPillView* view() const;
    bool isTicking() const { return m_ticker.isActive(); }

private:
    void modelChanged();
    void moveTo(QPointF topLeft);
    void saveFrame();

    PresentationTimer& m_timer;
    TimerModel& m_model;
    QPointer<OverlayPanel> m_panel;
    QPointer<TimerPillView> m_view;
    QTimer m_ticker;
};

} // namespace scrivio
