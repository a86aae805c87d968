#pragma once

#include "core/annotate/TextEditor.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace scrivio {

class Canvas;

// The live text field on a canvas view. Its glyphs are transparent (the canvas draws the styled item
// under it) while the caret shows in the item's text colour. Input methods work as in any text field.
class CanvasTextField final : public QPlainTextEdit {
    Q_OBJECT
public:
    CanvasTextField(Canvas& canvas, QWidget* parent);

    void applyFont(const QFont& font);
    void applyCaretColor(const QColor& color);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void hideGlyphs();

    Canvas& m_canvas;
    bool m_restyling = false;
};

// Owns a CanvasTextField for the canvas's editing logic; the field goes away with it.
class CanvasTextEditor final : public TextEditor {
public:
    // canvasHeight converts the canvas's y-up frames to the view's coordinates.
    CanvasTextEditor(Canvas& canvas, QWidget* view);
    ~CanvasTextEditor() override;

    QString text() const override;
    void setText(const QString& text) override;
    void setFont(const QFont& font) override;
    QFont font() const override;
    void setCaretColor(const QColor& color) override;
    void setFrame(const QRectF& frame) override;
    QRectF frame() const override { return m_frame; }
    void moveCaretToEnd() override;
    void focus() override;
    bool hasFocus() const override;

    CanvasTextField* field() const { return m_field; }

private:
    QPointer<CanvasTextField> m_field;
    QPointer<QWidget> m_view;
    QRectF m_frame;
    QFont m_font;
};

} // namespace scrivio
