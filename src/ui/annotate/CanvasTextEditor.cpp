/*
 * Puts a plain-text field over a canvas view for typing annotation text. CanvasTextEditor owns the
 * field and passes on the canvas's requests for text, font, caret colour, frame and focus. The
 * field reports each edit back through editorTextChanged and offers Esc and Return to the canvas
 * first. Every edit re-applies a transparent format to all glyphs, so only the caret and selection
 * show over the canvas's own drawing.
 */
#include "ui/annotate/CanvasTextEditor.h"

#include "core/Geometry.h"
#include "core/annotate/Canvas.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace scrivio {

CanvasTextField::CanvasTextField(Canvas& canvas, QWidget* parent) : QPlainTextEdit(parent), m_canvas(canvas)
{
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    setCursorWidth(2);

    // hideGlyphs changes the document's formats, which can emit textChanged again; m_restyling
    // stops that from re-entering or reaching the canvas as an edit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_restyling)
            return;
        // Runs after every edit, so typed or pasted text that carries its own format turns
        // transparent too.
        hideGlyphs();
        m_canvas.editorTextChanged();
    });
}

void CanvasTextField::applyFont(const QFont& font)
{
    QPlainTextEdit::setFont(font);
    // Set on the document as well as the widget; the glyphs are then hidden again because the
    // clear format carries the font.
    document()->setDefaultFont(font);
    hideGlyphs();
}

void CanvasTextField::applyCaretColor(const QColor& color)
{
    // The caret is painted in the palette's text colour; the glyphs' own format keeps them clear.
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Highlight, QColor(color.red(), color.green(), color.blue(), 70));
    p.setColor(QPalette::HighlightedText, Qt::transparent);
    setPalette(p);
}

void CanvasTextField::hideGlyphs()
{
    QTextCharFormat clear;
    clear.setForeground(Qt::transparent);
    clear.setFont(font());
    m_restyling = true;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(clear);
    // The current format is set too, so characters typed next start transparent.
    mergeCurrentCharFormat(clear);
    m_restyling = false;
}

void CanvasTextField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_canvas.editorCancel())
            return;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The canvas decides first, by the held modifiers; only when it declines is a newline
        // inserted here.
        if (m_canvas.editorInsertNewline(modifiersFromQt(event->modifiers())))
            return;
        // A plain line break, whatever else is held.
        insertPlainText(QStringLiteral("\n"));
        return;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The field is a child of the view, so the view's destruction can delete it first; m_field is a
// QPointer and each method checks it.
CanvasTextEditor::CanvasTextEditor(Canvas& canvas, QWidget* view)
    : m_field(new CanvasTextField(canvas, view)), m_view(view)
{
    m_field->show();
}

CanvasTextEditor::~CanvasTextEditor()
{
    // The field may be handling the very key that ends the editing; it goes at the next turn.
    if (m_field) {
        m_field->hide();
        m_field->deleteLater();
    }
}

QString CanvasTextEditor::text() const
{
    return m_field ? m_field->toPlainText() : QString();
}

void CanvasTextEditor::setText(const QString& text)
{
    if (m_field)
        m_field->setPlainText(text);
}

void CanvasTextEditor::setFont(const QFont& font)
{
    // Stored even without a field, so font() returns the last font set rather than reading the
    // widget.
    m_font = font;
    if (m_field)
        m_field->applyFont(font);
}

QFont CanvasTextEditor::font() const
{
    return m_font;
}

void CanvasTextEditor::setCaretColor(const QColor& color)
{
    if (m_field)
        m_field->applyCaretColor(color);
}

void CanvasTextEditor::setFrame(const QRectF& frame)
{
    // Kept in the canvas's y-up coordinates for frame(); the field is placed in the view's y-down
    // coordinates using the view's height, rounded outward to whole pixels.
    m_frame = frame;
    if (!m_field || !m_view)
        return;
    m_field->setGeometry(geo::flipY(frame, m_view->height()).toAlignedRect());
    // Keep the first line at the top even when the field is momentarily too short.
    m_field->verticalScrollBar()->setValue(0);
    m_field->horizontalScrollBar()->setValue(0);
}

void CanvasTextEditor::moveCaretToEnd()
{
    if (m_field)
        m_field->moveCursor(QTextCursor::End);
}

void CanvasTextEditor::focus()
{
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
}

bool CanvasTextEditor::hasFocus() const
{
    return m_field && m_field->hasFocus();
}

} // namespace scrivio
