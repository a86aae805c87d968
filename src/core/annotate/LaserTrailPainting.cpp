#include "core/Geometry.h"
#include "core/annotate/LaserTrail.h"
#include "core/annotate/Renderer.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace scrivio {

namespace {

// The glow spreads this far (a blur radius, in points); the layer leaves room for it.
constexpr double kGlowBlur = 22;
constexpr double kGlowRoom = 44;

// Each segment between samples as wide as the mean of its ends' widths and round at both ends, like a
// round-capped pen stroke. The caps are drawn as polygons and each piece filled as a convex shape: Qt's
// stroker flattens every round cap from curves, which made the trail cost twice as much.
void strokeSegments(QPainter& p, const std::vector<LaserTrail::Sample>& samples, const std::vector<double>& taper,
                    const QColor& color, double width)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPolygonF capsule;
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        const double w = width * (taper[i] + taper[i + 1]) / 2;
        if (w <= 0.25)
            continue;
        const QPointF a = samples[i].p, b = samples[i + 1].p;
        const double length = geo::distance(a, b);
        const QPointF along = length > 1e-9 ? (b - a) / length : QPointF(1, 0);
        const QPointF across(-along.y(), along.x());
        const double r = w / 2;
        // Enough corners per half circle to keep the chords within about a sixth of a point.
        const int steps = std::clamp(static_cast<int>(std::ceil(3 * std::sqrt(r))), 4, 16);
        capsule.clear();
        for (const auto& [centre, turn] : {std::pair{b, 1.0}, std::pair{a, -1.0}}) {
            for (int j = 0; j <= steps; ++j) {
                const double t = std::numbers::pi * (0.5 - static_cast<double>(j) / steps);
                capsule.append(centre + turn * r * (std::cos(t) * along + std::sin(t) * across));
            }
        }
        p.drawConvexPolygon(capsule);
    }
}

} // namespace

void LaserTrail::draw(QPainter& painter, double now, double fade, const QColor& color, double width) const
{
    for (const Stroke& stroke : m_strokes) {
        if (stroke.empty())
            continue;
        const Point& head = stroke.back();
        const double life = 1 - (now - head.t) / fade;
        if (life <= 0)
            continue;
        const std::vector<Sample> samples = smooth(stroke, now);

        double x0 = head.p.x(), x1 = x0, y0 = head.p.y(), y1 = y0;
        std::vector<double> taper;
        taper.reserve(samples.size());
        for (const Sample& s : samples) {
            x0 = std::min(x0, s.p.x());
            x1 = std::max(x1, s.p.x());
            y0 = std::min(y0, s.p.y());
            y1 = std::max(y1, s.p.y());
            taper.push_back(std::pow(std::max(1 - s.age / fade, 0.0), 0.6));
        }
        const QRectF area = geo::grownBy(QRectF(x0, y0, x1 - x0, y1 - y0), width + kGlowRoom);

        QColor glow = color;
        glow.setAlphaF(0.95f);
        painter.save();
        painter.setOpacity(painter.opacity() * std::min(2.5 * life, 1.0));
        // The glow is the blurred shadow of the whole trail at once; glowing each segment would pile
        // light up wherever segments overlap.
        Renderer::drawWithShadow(painter, area, {{}, kGlowBlur, glow}, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            if (samples.size() >= 2) {
                strokeSegments(p, samples, taper, color, width);
                strokeSegments(p, samples, taper, QColor::fromRgbF(1, 1, 1, 0.92f), 0.4 * width);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(head.p, 0.62 * width, 0.62 * width);
            p.setBrush(Qt::white);
            p.drawEllipse(head.p, 0.31 * width, 0.31 * width);
        });
        painter.restore();
    }
}

} // namespace scrivio
