#pragma once

#include "core/settings/SettingEnums.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace scrivio {

// The zoom's picture, the size of its display: in a lens, a shaped magnifying glass centred on a
// point, with a border and a soft shadow, over an optional dim of the rest of the display; in full
// screen, the magnified picture over all of it. Points are the display's, y up from its bottom-left
// corner. The lens repaints only its own square (and where it was), full screen all of it. Never takes
// a click.
class ZoomView : public QWidget {
    Q_OBJECT
public:
    struct Chrome {
        double size = 280;
        HighlightShape shape = HighlightShape::circle;
        QColor border = Qt::white;
        bool dim = false;
        friend bool operator==(const Chrome&, const Chrome&) = default;
    };

    static constexpr double kBorderWidth = 3;
    static constexpr double kShadowRadius = 10;
    static constexpr double kShadowOpacity = 0.4;
    static constexpr double kDimAlpha = 0.55;

    explicit ZoomView(QWidget* parent = nullptr);

    // Switches between the two modes; the next updateChrome places the lens again.
    void configure(bool fullScreen);
    bool isFullScreen() const { return m_fullScreen; }
    // Without a compositor nothing can be translucent: no dim, and the window is shaped to the lens.
    void setOpaque(bool opaque);

    // Places the lens, its border and the dim around a point of the display (lens mode only).
    void updateChrome(QPointF at, const Chrome& chrome);
    // What the view magnifies: a part of a frame (its pixels, y down), stretched over the lens or the
    // display. Nothing repaints when it is what shows already.
    void setContents(const QImage& frame, const QRect& source);
    bool hasContents() const { return !m_frame.isNull(); }

    // The lens in widget coordinates (y down), and what shows of the window without a compositor, in
    // device pixels: the lens and its border.
    QRectF lensRect() const;
    QRegion opaqueShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF repaintRect() const;
    void repaintLens(const QRectF& before);
    void renderBorder();
    QImage magnified(const QRect& target) const;

    bool m_fullScreen = false;
    bool m_opaque = false;
    QPointF m_at;
    bool m_placed = false;
    Chrome m_chrome;
    QImage m_frame;
    QRect m_source;
    // The border with its shadow, drawn once per size, shape and colour.
    QImage m_border;
    Chrome m_borderChrome;
    double m_borderMargin = 0;
};

} // namespace scrivio
