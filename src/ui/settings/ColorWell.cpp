/*
 * A button that paints a rounded swatch of its colour and, when clicked, opens a colour chooser
 * that belongs to the well. A colour confirmed in the chooser is made fully opaque, stored and
 * reported through colorChosen. setColor only stores the colour and repaints, so setting it from
 * code never emits colorChosen; only a choice made in the dialog does.
 */
#include "ui/settings/ColorWell.h"

#include "ui/settings/SettingsLook.h"

#include <QColorDialog>
#include <QPainter>

namespace scrivio {

ColorWell::ColorWell(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent)
{
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openChooser);
}

QSize ColorWell::sizeHint() const
{
    return {40, 24};
}

void ColorWell::setColor(const QColor& color)
{
    // An equal colour returns early, so no repaint is queued.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorWell::openChooser()
{
    // While a chooser is open, a click brings it forward instead of opening a second one. m_dialog
    // is a QPointer, so it becomes null once the dialog closes and deletes itself, and the next
    // click makes a new dialog.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new QColorDialog(m_color, this);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setWindowTitle(accessibleName());
    connect(m_dialog, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
        if (!chosen.isValid())
            return;
        // The alpha is forced to 255, so a pick with alpha 128 is stored and emitted as the same
        // RGB at full opacity.
        QColor opaque = chosen;
        opaque.setAlpha(255);
        setColor(opaque);
        Q_EMIT colorChosen(opaque);
    });
    // open() shows the dialog window-modal and returns at once; the result arrives later through
    // colorSelected.
    m_dialog->open();
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The half-pixel inset puts the 1 px pen on pixel centres, so the border stays crisp and
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The border is drawn stronger while the button is held down.
    p.setPen(QPen(SettingsLook::primaryAt(pal, isDown() ? 0.35 : 0.2), 1));
    p.setBrush(pal.color(QPalette::Button));
    p.drawRoundedRect(frame, 6, 6);
    const QRectF swatch = frame.adjusted(3.5, 3.5, -3.5, -3.5);
    p.setPen(QPen(SettingsLook::primaryAt(pal, 0.18), 1));
    p.setBrush(m_color);
    p.drawRoundedRect(swatch, 3.5, 3.5);
    // The focus ring sits another half pixel inside the frame, so its 2 px pen is not clipped at
    // the widget's edge.
    if (hasFocus()) {
        QColor ring = pal.color(QPalette::Highlight);
        ring.setAlphaF(0.6f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

} // namespace scrivio
