/*
 * Converts between Qt's y-down virtual-desktop coordinates and the model's y-up global ones by
 * mirroring about the primary display's bottom edge. It also picks a display by point and gives
 * each display a stable number. Every conversion rereads primaryBottom(), so results follow
 * whichever display is primary at the time.
 */
#include "core/Screens.h"

#include "core/Geometry.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace scrivio::Screens {

double primaryBottom()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary display the mirror axis is y 0, so conversion just negates y.
    if (!primary)
        return 0;
    const QRect g = primary->geometry();
    // A primary display at y 0 that is 1080 high gives 1080, so Qt's point (100, 0) becomes global
    // (100, 1080).
    return g.y() + g.height();
}

QPointF toGlobal(QPointF qtPoint)
{
    return geo::flipY(qtPoint, primaryBottom());
}
QRectF toGlobal(const QRectF& qtRect)
{
    return geo::flipY(qtRect, primaryBottom());
}
QPointF fromGlobal(QPointF globalPoint)
{
    return geo::flipY(globalPoint, primaryBottom());
}
QRectF fromGlobal(const QRectF& globalRect)
{
    return geo::flipY(globalRect, primaryBottom());
}

QRectF frame(const QScreen* screen)
{
    return screen ? toGlobal(QRectF(screen->geometry())) : QRectF();
}

QRectF visibleFrame(const QScreen* screen)
{
    return screen ? toGlobal(QRectF(screen->availableGeometry())) : QRectF();
}

std::optional<qsizetype> firstContaining(std::span<const QRectF> frames, QPointF p)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const QRectF& f = frames[i];
        // In y-up terms the top edge is maxY, which is kept, and the bottom edge is minY, which is
        // left out. With displays spanning x 0 to 1920 and 1920 to 3840, a point at x 1920 falls
        // to the second.
        if (p.x() >= geo::minX(f) && p.x() < geo::maxX(f) && p.y() > geo::minY(f) && p.y() <= geo::maxY(f))
            return static_cast<qsizetype>(i);
    }
    return std::nullopt;
}

QScreen* containing(QPointF globalPoint)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (const QScreen* screen : screens)
        frames.append(frame(screen));
    if (const std::optional<qsizetype> index = firstContaining(frames, globalPoint))
        return screens[*index];
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    return screens.isEmpty() ? nullptr : screens.first();
}

quint32 displayID(const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // The output or monitor name (e.g. "HDMI-1") stays the same across reconfigurations and restarts,
    // where a RandR output id need not: per-display state then finds its display again.
    return static_cast<quint32>(qHash(screen->name(), 0x5C41));
}

} // namespace scrivio::Screens
