/*
 * Keeps the laser's timed strokes and turns them into smooth samples for drawing. start opens a
 * stroke and move eases its head towards the pointer. step, called each frame, keeps easing the
 * head, ages out old points and drops empty strokes. The target is cleared once nothing is left.
 * smooth first relaxes the positions with relax and then interpolates between them.
 */
#include "core/annotate/LaserTrail.h"

#include "core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace scrivio {

void LaserTrail::start(QPointF p, double time)
{
    m_strokes.push_back({{p, time}});
    m_target = p;
}

void LaserTrail::append(QPointF p, double time)
{
    // Points are added only to an existing, non-empty stroke.
    if (m_strokes.empty() || m_strokes.back().empty())
        return;
    Stroke& stroke = m_strokes.back();
    // A point closer than 2 to the head replaces it, which keeps strokes short while the pointer
    // creeps. The first point is never replaced.
    if (stroke.size() > 1 && geo::distance(p, stroke.back().p) < 2)
        stroke.back() = {p, time};
    else
        stroke.push_back({p, time});
}

void LaserTrail::move(QPointF p, double time)
{
    // Without a live target or stroke, a move starts a new stroke where the pointer is.
    if (m_target && !m_strokes.empty() && !m_strokes.back().empty()) {
        const QPointF head = m_strokes.back().back().p;
        m_target = p;
        // The head jumps 60% of the way to the pointer at once. step closes the rest.
        append(head + 0.6 * (p - head), time);
        return;
    }
    start(p, time);
}

void LaserTrail::step(double now, double fade)
{
    if (m_target && !m_strokes.empty() && !m_strokes.back().empty()) {
        Point& head = m_strokes.back().back();
        // Each frame the head covers half of the remaining gap. Once within 0.5, only its time is
        // refreshed, so a resting head never fades.
        if (geo::distance(*m_target, head.p) > 0.5)
            append(head.p + 0.5 * (*m_target - head.p), now);
        else
            head.t = now;
    }
    for (Stroke& stroke : m_strokes)
        std::erase_if(stroke, [&](const Point& point) { return now - point.t > fade; });
    // If every point has aged out but the pointer is still live, the stroke restarts as a single
    // point at the target.
    if (m_target && !m_strokes.empty() && m_strokes.back().empty())
        m_strokes.back() = {{*m_target, now}};
    std::erase_if(m_strokes, [](const Stroke& stroke) { return stroke.empty(); });
    if (m_strokes.empty())
        m_target.reset();
}

std::vector<QPointF> LaserTrail::relax(const std::vector<QPointF>& points)
{
    const auto n = static_cast<int>(points.size());
    // Fewer than five points are returned unchanged.
    if (n < 5)
        return points;
    static constexpr double kWeights[] = {1, 2, 3, 2, 1};
    std::vector<QPointF> relaxed = points;
    // The end points stay fixed. At index 1 the missing neighbour at −1 is skipped, so the weights
    // 2,3,2,1 are divided by 8 instead of 9.
    for (int k = 1; k < n - 1; ++k) {
        QPointF sum;
        double total = 0;
        for (int j = -2; j <= 2; ++j) {
            const int i = k + j;
            if (i < 0 || i >= n)
                continue;
            sum += kWeights[j + 2] * points[i];
            total += kWeights[j + 2];
        }
        relaxed[k] = sum / total;
    }
    return relaxed;
}

std::vector<LaserTrail::Sample> LaserTrail::smooth(const Stroke& stroke, double now)
{
    std::vector<QPointF> positions;
    positions.reserve(stroke.size());
    for (const Point& point : stroke)
        positions.push_back(point.p);
    const std::vector<QPointF> r = relax(positions);
    const auto n = static_cast<int>(r.size());

    std::vector<Sample> samples;
    if (n <= 2) {
        for (int i = 0; i < n; ++i)
            samples.push_back({r[i], now - stroke[i].t});
        return samples;
    }
    // Each span is a Catmull-Rom curve, with the end points repeated as their own neighbours. A
    // span 30 long gets 10 samples, and the count is kept between 1 and 16.
    for (int i = 0; i <= n - 2; ++i) {
        const QPointF p0 = r[std::max(i - 1, 0)];
        const QPointF p1 = r[i];
        const QPointF p2 = r[i + 1];
        const QPointF p3 = r[std::min(i + 2, n - 1)];
        const double age1 = now - stroke[i].t;
        const double age2 = now - stroke[i + 1].t;
        const int k = std::clamp(static_cast<int>(geo::distance(p1, p2) / 3), 1, 16);
        for (int j = 0; j < k; ++j) {
            const double u = static_cast<double>(j) / k;
            const QPointF p = 0.5 * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * (u * u) +
                                     (3 * p1 - p0 - 3 * p2 + p3) * (u * u * u));
            samples.push_back({p, age1 + (age2 - age1) * u});
        }
    }
    // The loop stops short of each span's end, so the last point is added here.
    samples.push_back({r[n - 1], now - stroke[n - 1].t});
    return samples;
}

} // namespace scrivio
