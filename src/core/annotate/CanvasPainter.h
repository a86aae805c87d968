#pragma once

#include "core/annotate/AnnotationItem.h"
#include "core/annotate/AnnotationModel.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace scrivio {

class Canvas;

// The drawing pass of one canvas. Committed items are kept in a layer of device pixels that is drawn
// again only when they change, so a frame costs the same with ten items or a thousand; what moves
// (fading items, the selection, the draft, the text being typed, the laser, the tool indicator) is
// drawn on top every frame.
class CanvasPainter {
public:
    // painter: y-down, on a device of canvas.size() points at any device pixel ratio. exposed: the part
    // of the device the frame must cover, in y-down points; empty for all of it. Outside it the cached
    // layer is not composed, so a small repaint of a large canvas costs little.
    void paint(QPainter& painter, const Canvas& canvas, const QRectF& exposed = {});

    // Where a frame draws over the cached layer, in the widget's y-down points: repainting the union
    // of this rectangle before and after a change that leaves the committed items alone is enough.
    static QRectF dirtyRect(const Canvas& canvas);
    // The same without the draft, and the draft's part: the draft where it differs from the draft as it
    // was with only its first `shown` points (all of it when shown is 0). A freehand stroke being drawn
    // changes only around its end, so a view that follows it repaints only that end.
    static QRectF dirtyRectWithoutDraft(const Canvas& canvas);
    static QRectF draftRect(const Canvas& canvas, qsizetype shown = 0);

    // Whether the cached layer holds the canvas's committed items as a frame at this density would draw
    // them: then a change repaints only dirtyRect before and after it; otherwise the whole canvas.
    bool isLayerCurrent(const Canvas& canvas, double dpr) const;

    // How many times the layer has been drawn from scratch (appending items does not count).
    int layerBuilds() const { return m_layerBuilds; }

private:
    void updateLayer(const ItemList& settled, Board board, bool shadow, QSize pixels, double dpr, double height);
    void drawIntoLayer(qsizetype from, bool shadow, double height);

    QImage m_layer;
    // Items are immutable and every change replaces the handle, so the handles alone tell whether the
    // layer is current; holding them keeps their addresses from being reused.
    ItemList m_layerItems;
    Board m_board = Board::none;
    bool m_shadow = false;
    double m_dpr = 0;
    int m_layerBuilds = 0;
};

} // namespace scrivio
