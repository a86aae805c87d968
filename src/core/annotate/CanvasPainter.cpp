#include "core/annotate/CanvasPainter.h"

#include "core/Clock.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/Symbols.h"
#include "core/annotate/Canvas.h"
#include "core/annotate/Renderer.h"
#include "core/settings/Prefs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace scrivio {

using namespace geo;

namespace {

QColor prefColor(Pref pref)
{
    const QString text = Prefs::stringFor(pref);
    return hex(text.isEmpty() ? QStringLiteral("#FFFFFF") : text);
}

QColor backgroundColor(Board board)
{
    switch (board) {
    case Board::white:
        return prefColor(Pref::annotateWhiteboardColor);
    case Board::black:
        return prefColor(Pref::annotateBlackboardColor);
    case Board::none:
        break;
    }
    // Nearly clear, yet not clear: the window keeps receiving the mouse over the empty canvas.
    return QColor::fromRgbF(0, 0, 0, 0.004f);
}

double laserWidth(const AnnotateState& state)
{
    return std::max(1.8 * state.width(), 8.0);
}

bool isFading(const AnnotationItem& item, double delay, double now)
{
    return item.autoErase && now - item.createdAt > delay;
}

QSize devicePixels(QSizeF size, double dpr)
{
    return {static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr))};
}

// A long freehand draft costs most of a frame to stroke, while a frame mostly shows only its end. The
// smooth path's piece around sample i lies within the box of samples i-1 to i+1, so the path through
// the samples from two before the first piece that reaches the area up to one after the last draws the
// same pixels there; a dashed stroke keeps all its samples, its dashes count from the first. None when
// the draft does not reach the area.
std::optional<AnnotationItem> partShownIn(const AnnotationItem& draft, const QRectF& area)
{
    const QList<QPointF>& points = draft.points;
    const qsizetype n = points.size();
    const bool freehand = draft.kind == ItemKind::pen || draft.kind == ItemKind::highlighter;
    if (!freehand || draft.dashed || n < 8)
        return draft;
    // Half the pen, and antialiasing and the flattening of curves.
    const double reach = draft.width / 2 + 2;
    const auto pieceReaches = [&](qsizetype i) {
        const QPointF a = points[i - 1], b = points[i], c = points[std::min(i + 1, n - 1)];
        const QRectF box(QPointF(std::min({a.x(), b.x(), c.x()}), std::min({a.y(), b.y(), c.y()})),
                         QPointF(std::max({a.x(), b.x(), c.x()}), std::max({a.y(), b.y(), c.y()})));
        return grownBy(box, reach).intersects(area);
    };
    qsizetype first = 1;
    while (first < n && !pieceReaches(first))
        ++first;
    if (first == n)
        return std::nullopt;
    qsizetype last = n - 1;
    while (last > first && !pieceReaches(last))
        --last;
    AnnotationItem part = draft;
    const qsizetype from = std::max<qsizetype>(first - 2, 0);
    part.points = points.mid(from, std::min(last + 1, n - 1) - from + 1);
    return part;
}

bool showsIndicator(const Canvas& canvas)
{
    return Prefs::boolFor(Pref::annotateToolIndicator) && canvas.mouseLocation() && canvas.editor() == nullptr &&
           !canvas.draft();
}

QRectF indicatorBadge(QPointF pointer)
{
    return {pointer.x() + 14, pointer.y() - 30, 26, 20};
}

// The dashed frame of the selection and of the text being typed, always at full strength.
void drawFrame(QPainter& p, const QRectF& box)
{
    p.save();
    p.setOpacity(1);
    QPen pen(QGuiApplication::palette().color(QPalette::Highlight), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setDashPattern({5 / 1.5, 4 / 1.5}); // 5 on, 4 off, in points
    pen.setDashOffset(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 6, 6);
    p.restore();
}

QRectF editorBox(const AnnotationItem& live)
{
    if (!live.text.isEmpty())
        return live.bounds();
    const QRectF text = live.textRect();
    return {live.first().x(), minY(text), 0.6 * live.fontSize, text.height()};
}

void drawIndicator(QPainter& p, QPointF pointer, const AnnotateState& state, double dpr)
{
    const QRectF badge = indicatorBadge(pointer);
    QPainterPath plate;
    plate.addRoundedRect(badge, 6, 6);
    p.fillPath(plate, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.75f));

    const AnnotateTool tool = state.tool();
    p.setPen(Qt::NoPen);
    p.setBrush(tool == AnnotateTool::laser ? prefColor(Pref::annotateLaserColor) : state.color());
    p.drawEllipse(QRectF(minX(badge) + 4, midY(badge) - 3, 6, 6));

    const QImage symbol = Symbols::image(Tools::symbol(tool), 10, Qt::white, dpr);
    if (!symbol.isNull())
        Renderer::drawImageUpright(p, QRectF(minX(badge) + 12, midY(badge) - 5.5, 11, 11), symbol);
}

} // namespace

void CanvasPainter::paint(QPainter& painter, const Canvas& canvas, const QRectF& exposed)
{
    const AnnotateState& state = canvas.state();
    const Board board = state.board();
    const double delay = Prefs::doubleFor(Pref::annotateAutoEraseDelay);
    const bool shadow = Prefs::boolFor(Pref::annotateShadow) && board == Board::none;
    const double now = canvas.clock().monotonic();
    const QSizeF size = canvas.size();
    const double dpr = painter.device()->devicePixelRatio();
    const QSize pixels = devicePixels(size, dpr);

    // Items that have begun to fade are drawn every frame on top of the layer, whatever their place in
    // the stack: a fade lasts half a second, and this spares rebuilding the layer on each of its frames
    // at the price of lifting a fading item over newer ones for that time.
    ItemList settled;
    QList<const AnnotationItem*> fading;
    settled.reserve(canvas.items().size());
    for (const ItemRef& item : canvas.items()) {
        if (isFading(*item, delay, now))
            fading.append(item.get());
        else
            settled.append(item);
    }
    updateLayer(settled, board, shadow, pixels, dpr, size.height());

    const QRect shown = exposed.isEmpty()
                            ? m_layer.rect()
                            : QRectF(exposed.topLeft() * dpr, exposed.size() * dpr).toAlignedRect() & m_layer.rect();
    painter.save();
    painter.drawImage(QRectF(QPointF(shown.topLeft()) / dpr, QSizeF(shown.size()) / dpr), m_layer, QRectF(shown));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(0, size.height());
    painter.scale(1, -1);

    for (const AnnotationItem* item : std::as_const(fading)) {
        const double opacity = canvas.opacity(*item);
        if (opacity <= 0)
            continue;
        painter.save();
        painter.setOpacity(opacity);
        Renderer::draw(painter, *item, shadow);
        painter.restore();
    }
    if (const std::optional<QUuid> id = canvas.selectedID()) {
        if (const ItemRef selected = canvas.item(*id))
            drawFrame(painter, grownBy(selected->bounds(), 4));
    }
    if (const std::optional<AnnotationItem>& draft = canvas.draft()) {
        if (exposed.isEmpty())
            Renderer::draw(painter, *draft, false);
        else if (const std::optional<AnnotationItem> part = partShownIn(*draft, flipY(exposed, size.height())))
            Renderer::draw(painter, *part, false);
    }
    if (const std::optional<AnnotationItem> live = canvas.editorItem()) {
        if (!live->text.isEmpty())
            Renderer::draw(painter, *live, shadow);
        drawFrame(painter, grownBy(editorBox(*live), 4));
    }
    if (!canvas.laser().isEmpty()) {
        const double fade = std::max(Prefs::doubleFor(Pref::annotateLaserFade), 0.2);
        canvas.laser().draw(painter, canvas.clock().monotonic(), fade, prefColor(Pref::annotateLaserColor),
                            laserWidth(state));
    }
    if (showsIndicator(canvas))
        drawIndicator(painter, *canvas.mouseLocation(), state, dpr);
    painter.restore();
}

bool CanvasPainter::isLayerCurrent(const Canvas& canvas, double dpr) const
{
    const Board board = canvas.state().board();
    const bool shadow = Prefs::boolFor(Pref::annotateShadow) && board == Board::none;
    if (m_layer.isNull() || board != m_board || shadow != m_shadow || dpr != m_dpr ||
        devicePixels(canvas.size(), dpr) != m_layer.size())
        return false;
    const double delay = Prefs::doubleFor(Pref::annotateAutoEraseDelay);
    const double now = canvas.clock().monotonic();
    qsizetype held = 0;
    for (const ItemRef& item : canvas.items()) {
        if (isFading(*item, delay, now))
            continue;
        if (held == m_layerItems.size() || m_layerItems[held].get() != item.get())
            return false;
        ++held;
    }
    return held == m_layerItems.size();
}

void CanvasPainter::updateLayer(const ItemList& settled, Board board, bool shadow, QSize pixels, double dpr,
                                double height)
{
    const bool sameSetting =
        !m_layer.isNull() && board == m_board && shadow == m_shadow && pixels == m_layer.size() && dpr == m_dpr;
    if (sameSetting) {
        const qsizetype known = m_layerItems.size();
        bool keeps = settled.size() >= known;
        for (qsizetype i = 0; keeps && i < known; ++i)
            keeps = settled[i].get() == m_layerItems[i].get();
        if (keeps) {
            if (settled.size() == known)
                return;
            // New items on top of unchanged ones: draw just those over what is there.
            m_layerItems = settled;
            drawIntoLayer(known, shadow, height);
            return;
        }
    }

    ++m_layerBuilds;
    m_board = board;
    m_shadow = shadow;
    m_dpr = dpr;
    m_layerItems = settled;
    // Drawing into the same memory again spares faulting in megabytes of fresh pages.
    if (m_layer.size() != pixels)
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(dpr);
    m_layer.fill(Qt::transparent);
    {
        QPainter p(&m_layer);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(pixels) / dpr), backgroundColor(board));
    }
    drawIntoLayer(0, shadow, height);
}

void CanvasPainter::drawIntoLayer(qsizetype from, bool shadow, double height)
{
    QPainter p(&m_layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(0, height);
    p.scale(1, -1);
    for (qsizetype i = from; i < m_layerItems.size(); ++i)
        Renderer::draw(p, *m_layerItems[i], shadow);
}

QRectF CanvasPainter::dirtyRect(const Canvas& canvas)
{
    const QRectF draft = draftRect(canvas);
    const QRectF rest = dirtyRectWithoutDraft(canvas);
    return draft.isEmpty() ? rest : rest.isEmpty() ? draft : draft.united(rest);
}

QRectF CanvasPainter::draftRect(const Canvas& canvas, qsizetype shown)
{
    const std::optional<AnnotationItem>& draft = canvas.draft();
    if (!draft)
        return {};
    const bool freehand = draft->kind == ItemKind::pen || draft->kind == ItemKind::highlighter;
    if (!freehand || shown <= 0 || shown > draft->points.size())
        return flipY(Renderer::dirtyRect(*draft, false), canvas.size().height());
    // The smooth path runs through the midpoints between samples: appending samples changes it only
    // from the midpoint between the last two shown, inside the hull of those two and the new ones.
    AnnotationItem end = *draft;
    end.points = draft->points.mid(std::max<qsizetype>(shown - 2, 0));
    return flipY(Renderer::dirtyRect(end, false), canvas.size().height());
}

QRectF CanvasPainter::dirtyRectWithoutDraft(const Canvas& canvas)
{
    const AnnotateState& state = canvas.state();
    const double delay = Prefs::doubleFor(Pref::annotateAutoEraseDelay);
    const bool shadow = Prefs::boolFor(Pref::annotateShadow) && state.board() == Board::none;
    const double now = canvas.clock().monotonic();

    QRectF dirty;
    const auto add = [&dirty](const QRectF& r) {
        if (!r.isEmpty())
            dirty = dirty.isEmpty() ? r : dirty.united(r);
    };
    const auto frame = [](const QRectF& box) { return grownBy(box, 4 + 1); };

    for (const ItemRef& item : canvas.items())
        if (isFading(*item, delay, now))
            add(Renderer::dirtyRect(*item, shadow));
    if (const std::optional<QUuid> id = canvas.selectedID())
        if (const ItemRef selected = canvas.item(*id))
            add(frame(selected->bounds()));
    if (const std::optional<AnnotationItem> live = canvas.editorItem()) {
        add(Renderer::dirtyRect(*live, shadow));
        add(frame(editorBox(*live)));
    }
    // The trail's layer reaches its width and 44 points past its points; the curve through them
    // bulges a little further.
    const double reach = laserWidth(state) + 48;
    for (const LaserTrail::Stroke& stroke : canvas.laser().strokes())
        for (const LaserTrail::Point& point : stroke)
            add(grownBy(QRectF(point.p, QSizeF(0, 0)), reach));
    if (showsIndicator(canvas))
        add(grownBy(indicatorBadge(*canvas.mouseLocation()), 1));
    return flipY(dirty, canvas.size().height());
}

} // namespace scrivio
