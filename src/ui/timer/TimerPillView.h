#pragma once

#include <QFont>
#include <QPointF>
#include <QRegion>
#include <QWidget>

namespace scrivio {

class TimerModel;

// The timer pill: an icon and the time in a capsule, red while over time, faded while paused, in a
// transparent margin. It is also what the mouse touches, margin included: a press that stays within
// 3 points of where it went down is a click, a longer one drags the pill along, and the right button
// asks for the menu.
class TimerPillView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMargin = 6;
    static constexpr double kClickSlop = 3;
    static constexpr double kPausedOpacity = 0.7;

    explicit TimerPillView(const TimerModel& model, QWidget* parent = nullptr);

    // The size that fits the icon, the label, the padding and the margin, in whole points.
    QSize sizeHint() const override;
    QRectF capsule() const;
    // The pixels the capsule covers, for a window that cannot be translucent.
    QRegion capsuleRegion() const;
    // The symbol beside the time.
    QString symbol() const;

Q_SIGNALS:
    void clicked();
    // The window's top-left corner should be here now (global, Qt's y-down points).
    void dragTo(QPointF topLeft);
    void dragEnded();
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double labelWidth() const;
    void drawLabel(QPainter& p, QPointF baselineStart) const;
    void paintPill(QPainter& p) const;

    const TimerModel& m_model;
    QFont m_font;
    double m_digitWidth = 0;
    bool m_pressed = false;
    bool m_moved = false;
    QPointF m_downAt;
    QPointF m_originAtDown;
};

} // namespace scrivio
