#pragma once

#include <QColor>
#include <QPointF>

#include <optional>
#include <vector>

class QPainter;

namespace scrivio {

// The laser pointer's fading trail: one stroke per press, each a list of timed points whose last point
// is the head. The head eases towards the pointer; points age out after the fade time. Times are
// monotonic seconds.
class LaserTrail {
public:
    struct Point {
        QPointF p;
        double t = 0;
    };
    using Stroke = std::vector<Point>;

    struct Sample {
        QPointF p;
        double age = 0;
    };

    const std::vector<Stroke>& strokes() const { return m_strokes; }
    std::optional<QPointF> target() const { return m_target; }
    bool isEmpty() const { return m_strokes.empty(); }

    // A press: a new stroke at p, with the pointer there.
    void start(QPointF p, double time);
    void move(QPointF p, double time);
    void step(double now, double fade);
    void clearTarget() { m_target.reset(); }

    // Draws every live stroke into a y-up painter.
    void draw(QPainter& painter, double now, double fade, const QColor& color, double width) const;

    static std::vector<QPointF> relax(const std::vector<QPointF>& points);
    static std::vector<Sample> smooth(const Stroke& stroke, double now);

private:
    void append(QPointF p, double time);

    std::vector<Stroke> m_strokes;
    std::optional<QPointF> m_target;
};

} // namespace scrivio
