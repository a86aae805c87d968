#pragma once

#include "core/settings/SliderScale.h"
#include "ui/settings/Binding.h"
#include "ui/settings/FormPage.h"

#include <functional>

class QLabel;
class QSlider;

namespace scrivio {

// A titled continuous slider, 200 points wide, with its value as text in a 52-point column beside it.
class SliderRow : public FormRow {
    Q_OBJECT
public:
    // round, when given, turns each value before it is written (whole points, say).
    SliderRow(const QString& title, Binding<double> value, SliderScale scale, std::function<double(double)> round = {},
              QWidget* parent = nullptr);

    // Reads the value again, unless the user holds the slider.
    void refresh();

    QSlider* slider() const { return m_slider; }
    QString valueText() const;

private:
    void moved(int position);

    Binding<double> m_value;
    SliderScale m_scale;
    std::function<double(double)> m_round;
    QSlider* m_slider;
    QLabel* m_text;
};

} // namespace scrivio
