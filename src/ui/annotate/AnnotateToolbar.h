#pragma once

#include "ui/annotate/ToolbarPart.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace scrivio {

class AnnotateState;
class ToolbarController;
// One placed piece of a toolbar's content (a control, or something only drawn); defined in ToolbarElement.h.
struct ToolbarElement;

// The content of one toolbar window: the main bar, the collapsed pill, or a row (a drawer or the text
// controls), drawn as a dark capsule inside a transparent margin of 10 points. It follows the shared
// state as it changes and sends every click to the state or the controller.
class AnnotateToolbar : public QWidget {
    Q_OBJECT
public:
    // One clickable control, for tests and the self-check. Ids are stable: "tool.pen", "drawer.tools",
    // "style", "undo", "drawer.more", "exit", "swatch.0", "rainbow", "width.minus", "width.plus",
    // "fill", "dashed", "autoErase", "board.white", "board.black", "redo", "clear", "copy", "save",
    // "flip", "help", "settings", "textStyle.plain", "font", "bold", "size.minus", "size.plus", "pill".
    struct Control {
        QString id;
        QString tooltip;
        QString symbol;
        // Widget coordinates, y down.
        QRectF rect;
        bool enabled = true;
        // A toggle that is on, the current tool, a selected swatch or style, an open drawer.
        bool on = false;
    };

    AnnotateToolbar(AnnotateState& state, ToolbarController& controller, ToolbarPart part, QWidget* parent = nullptr);
    ~AnnotateToolbar() override;

    ToolbarPart part() const { return m_part; }

    // The size that fits the content and its margin, in whole points.
    QSize sizeHint() const override;
    // The visible capsule, in widget coordinates.
    QRectF capsule() const;
    // The pixels the capsule covers, for a window that cannot be translucent.
    QRegion capsuleRegion() const;

    QList<Control> controls() const;
    // Runs a control's action as a click would; false when there is no such enabled control.
    bool click(const QString& id);

Q_SIGNALS:
    // The fitting size changed (the content was rebuilt for a new state).
    void sizeInvalidated();
    // A press on the capsule's background was dragged by this much, in y-down points: the window
    // that holds the view moves with it.
    void dragged(QPoint delta);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Rebuilds the placed controls from the state, and tells when the fitting size changed.
    void rebuild();
    // Where the laid-out content starts: centred when the window is not (yet) of the fitting size.
    QPointF origin() const;
    const ToolbarElement* controlAt(QPointF position) const;
    const ToolbarElement* control(const QString& id) const;
    QImage background(double devicePixelRatio) const;

    AnnotateState& m_state;
    ToolbarController& m_controller;
    ToolbarPart m_part;
    // In content coordinates: the fitting size's box, margin included.
    std::vector<ToolbarElement> m_elements;
    QSize m_fittingSize;
    QString m_pressed;
    std::optional<QPointF> m_dragFrom;
    mutable QImage m_background;
};

} // namespace scrivio
