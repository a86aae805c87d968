#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QWidget>

namespace scrivio {

// A toast's content: a symbol and one line of text in a dark capsule, inside a transparent margin.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(const QString& text, const QString& symbol, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QString symbol() const { return m_symbol; }

    // The size that fits the content and the margin, in whole points.
    QSize sizeHint() const override;
    // The capsule, in widget coordinates.
    QRectF capsule() const;
    // The pixels the capsule covers, for a window that cannot be translucent.
    QRegion capsuleRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath capsulePath() const;

    QString m_text;
    QString m_symbol;
    QFont m_font;
    QSizeF m_textSize;
    bool m_hasSymbol = false;
};

} // namespace scrivio
