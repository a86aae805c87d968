#pragma once

#include "core/cursor/ClickBurst.h"
#include "core/cursor/CursorStyle.h"

#include <QImage>
#include <QList>
#include <QRegion>
#include <QWidget>

#include <optional>

namespace scrivio {

// One display's cursor effects: the spotlight's dim with its hole round the pointer, the highlight on
// the pointer and the bursts of clicks. Points are the display's, y up from its bottom-left corner.
// Each change repaints only what it touches: the old and the new place of the highlight, of the hole
// and of each burst. Never takes a click.
class CursorOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit CursorOverlayView(QWidget* parent = nullptr);

    void apply(const CursorStyle& style, bool highlight, bool spotlight);
    // Without a compositor nothing can be translucent: the highlight and the bursts show as opaque
    // rings along their outlines (the window is shaped to them) and the spotlight is not drawn.
    void setOpaque(bool opaque);

    // A held button shrinks the highlight and tints it in the click colour: the right button's, or the
    // left one's for any other.
    enum class Press { none, left, right };
    struct Pointer {
        QPointF at;
        Press press = Press::none;
        double opacity = 1;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };
    // The pointer on this display, or none when it is on another one.
    void setPointer(const std::optional<Pointer>& pointer);
    // A click's burst at a point of this display, starting at a time of the monotonic clock.
    void click(QPointF at, bool right, double now);
    // Moves the bursts on to a time; true while any still runs.
    bool advance(double now);

    // Paints what the changes since the last call touched, at once.
    void paintNow();

    // Where the opaque rings are, in widget pixels (y down), for the window's shape.
    QRegion opaqueShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Burst {
        QPointF at;
        ClickBurst look;
        double start = 0;
        ClickBurst::Frame frame{0.4, 1};
    };

    QPointF toWidget(QPointF at) const;
    QRectF highlightRect() const;
    QRectF holeRect() const;
    QRectF burstRect(const Burst& burst) const;
    void renderSprites();
    const QImage& sprite() const;
    QColor effectColor() const;
    double scale() const;
    void repaintArea(const QRectF& widgetRect);

    CursorStyle m_style;
    bool m_showHighlight = false;
    bool m_showSpotlight = false;
    bool m_opaque = false;
    std::optional<Pointer> m_pointer;
    QList<Burst> m_bursts;
    QRegion m_dirty;
    // The highlight drawn once per colour (its own, and the two click colours), with its glow.
    QImage m_sprite;
    QImage m_leftSprite;
    QImage m_rightSprite;
    double m_spriteMargin = 0;
};

} // namespace scrivio
