#pragma once

#include "core/annotate/Canvas.h"
#include "core/annotate/CanvasPainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace scrivio {

// The widget that shows one display's canvas: it turns Qt's input into the canvas's events (points,
// y up), paints the canvas pass and hosts the live text field.
class CanvasView final : public QWidget, public CanvasHost {
    Q_OBJECT
public:
    CanvasView(AnnotateState& state, CanvasServices services, QWidget* parent = nullptr);
    ~CanvasView() override;

    Canvas& canvas() { return *m_canvas; }
    const Canvas& canvas() const { return *m_canvas; }

    // Canvas points (y up) from view coordinates (y down).
    QPointF toCanvas(QPointF viewPoint) const;

    // A still picture of the display painted under the drawings, for screens without a compositor.
    void setBackdrop(const QImage& picture);

    bool isKeyWindow() const override;
    void makeKeyAndFocus() override;
    std::optional<Placement> placement() const override;
    bool isPrimaryButtonDown() const override;
    std::unique_ptr<TextEditor> createTextEditor() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The draft as the view last saw it: enough to tell that it has only grown since.
    struct DraftTip {
        QUuid id;
        qsizetype count = 0;
        QPointF beforeLast;
        QPointF last;
        QRgb color = 0;
        double width = 0;
    };

    PointerEvent pointerEvent(const QMouseEvent* event, int clickCount) const;
    // Repaints what changed, at most once per display frame: where earlier frames drew over the cached
    // layer and where the next one will (of a stroke being drawn, only its end), or everything when the
    // committed items, the board or the size changed.
    void canvasChanged();
    void paintWaiting();
    // What changed on the screen since the last call, in view pixels; the caller repaints it.
    QRegion takeChanges();
    // How many of the draft's points the screen shows, when the draft has only grown since; else 0.
    qsizetype draftPointsShown() const;
    QRect toViewPixels(const QRectF& area) const;

    std::unique_ptr<Canvas> m_canvas;
    CanvasPainter m_painter;
    int m_clickCount = 1;
    QImage m_backdrop;
    // Cover whatever earlier frames drew over the cached layer that may still be on the screen.
    QRect m_drawnDraft;
    QRect m_drawnOthers;
    std::optional<DraftTip> m_draftTip;
    QRegion m_waiting;
    QTimer m_frameTimer;
    QElapsedTimer m_sinceFrame;
};

} // namespace scrivio
