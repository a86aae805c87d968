#pragma once

#include <QAbstractButton>

namespace scrivio {

// An on/off switch: a rounded track in the accent colour when on, with a knob that sits at the end
// of its state. Space toggles it like any button.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString& accessibleName, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace scrivio
