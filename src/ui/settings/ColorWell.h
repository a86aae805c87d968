#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QColorDialog>
#include <QPointer>

namespace scrivio {

// A swatch of a colour setting; pressing it opens the colour chooser, without opacity, and the
// colour confirmed there is reported.
class ColorWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorWell(const QString& accessibleName, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The chooser while it is open.
    QColorDialog* dialog() const { return m_dialog; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void colorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openChooser();

    QColor m_color;
    QPointer<QColorDialog> m_dialog;
};

} // namespace scrivio
