#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

namespace scrivio {

// The live text field that sits on a canvas while a text is typed. Its glyphs are invisible (the
// canvas draws the styled item itself); only its caret shows. The window layer provides a real one;
// without a window a plain string stands in, and editing still works.
class TextEditor {
public:
    virtual ~TextEditor() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setFont(const QFont& font) = 0;
    virtual QFont font() const = 0;
    virtual void setCaretColor(const QColor& color) = 0;
    // In canvas points, y up.
    virtual void setFrame(const QRectF& frame) = 0;
    virtual QRectF frame() const = 0;
    virtual void moveCaretToEnd() = 0;
    virtual void focus() = 0;
    virtual bool hasFocus() const = 0;
};

} // namespace scrivio
