#pragma once

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QWidget>

namespace scrivio {

// The keystroke bubble: one line of white text on a dark rounded rectangle with a soft shadow, in a
// transparent margin that leaves the shadow room. Every measure follows the font size F.
//
// The widget may be wider than the bubble: its window then keeps its size while the text changes
// (a compositor repaints a window that changes its size whole, every time), and the bubble sits at
// its left end, its middle or its right end.
class KeystrokeView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMargin = 12;
    static constexpr double kShadowRadius = 10;
    static constexpr double kShadowDrop = 3;

    explicit KeystrokeView(QWidget* parent = nullptr);

    // An empty text keeps the height of a line.
    void setContent(const QString& text, double fontSize);
    QString text() const { return m_text; }
    double fontSize() const { return m_fontSize; }
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    void setAlignment(Qt::Alignment alignment);

    // The size that fits the text, the padding and the margin, in whole points.
    QSize sizeHint() const override;
    // Where that size sits in the widget.
    QRect bubbleArea() const;
    // The rounded rectangle, in widget coordinates.
    QRectF bubble() const;
    // The pixels the bubble covers, for a window that cannot be translucent.
    QRegion bubbleRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath bubblePath(const QRectF& rect) const;
    const QImage& shadow();

    QString m_text;
    double m_fontSize = 0;
    QFont m_font;
    QSizeF m_textSize;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QImage m_shadow; // of a bubble area at the origin; depends only on its size and the density
};

} // namespace scrivio
