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

    // The size that fits the text, the padding and the margin, in whole points.
    QSize sizeHint() const override;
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
    QImage m_shadow; // depends only on the bubble's size and the density
};

} // namespace scrivio
