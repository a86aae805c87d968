#pragma once

#include "Canvas.h"
#include "CanvasPainter.h"

#include <QImage>
#include <QWidget>

#include <memory>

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

    // Canvas points (y up) from view coordinates (y down), and back.
    QPointF toCanvas(QPointF viewPoint) const;
    QPointF toView(QPointF canvasPoint) const;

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
    PointerEvent pointerEvent(const QMouseEvent* event, int clickCount) const;

    std::unique_ptr<Canvas> m_canvas;
    CanvasPainter m_painter;
    int m_clickCount = 1;
    QImage m_backdrop;
};

} // namespace scrivio
