#pragma once

#include "core/annotate/TextEditor.h"

namespace scrivio {

// The editor of a canvas that has no window: the text and its settings, nothing shown.
class PlainTextEditor final : public TextEditor {
public:
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    void setFont(const QFont& font) override { m_font = font; }
    QFont font() const override { return m_font; }
    void setCaretColor(const QColor& color) override { m_caretColor = color; }
    QColor caretColor() const { return m_caretColor; }
    void setFrame(const QRectF& frame) override { m_frame = frame; }
    QRectF frame() const override { return m_frame; }
    void moveCaretToEnd() override {}
    void focus() override { m_focused = true; }
    bool hasFocus() const override { return m_focused; }

private:
    QString m_text;
    QFont m_font;
    QColor m_caretColor;
    QRectF m_frame;
    bool m_focused = false;
};

} // namespace scrivio
