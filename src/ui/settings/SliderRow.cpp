/*
 * Ties a horizontal slider to a double binding through a SliderScale, which maps slider positions
 * 0 to kPositions to values and back and formats the value as text. Moving the slider writes the
 * scaled and optionally rounded value and shows it as text; refresh goes the other way, updating
 * the text and, when the user is not holding the slider, its position.
 */
#include "ui/settings/SliderRow.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace scrivio {

namespace {

constexpr int kSliderWidth = 200;
constexpr int kValueWidth = 52;

} // namespace

SliderRow::SliderRow(const QString& title, Binding<double> value, SliderScale scale,
                     std::function<double(double)> round, QWidget* parent)
    : FormRow(title, {}, parent), m_value(std::move(value)), m_scale(scale), m_round(std::move(round)),
      m_slider(new QSlider(Qt::Horizontal, this)), m_text(secondaryLabel({}, false, this))
{
    m_slider->setRange(0, SliderScale::kPositions);
    // The arrow keys move by a hundredth of the range, Page Up and Down by a tenth.
    m_slider->setSingleStep(SliderScale::kPositions / 100);
    m_slider->setPageStep(SliderScale::kPositions / 10);
    m_slider->setFixedWidth(kSliderWidth);
    m_slider->setAccessibleName(title);
    m_text->setFixedWidth(kValueWidth);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addControl(m_slider);
    addControl(m_text, 6);
    connect(m_slider, &QSlider::valueChanged, this, &SliderRow::moved);
    refresh();
}

void SliderRow::moved(int position)
{
    double value = m_scale.value(position);
    if (m_round)
        value = m_round(value);
    m_value.set(value);
    // The text is made from the value read back from the binding after the set, not from the local
    // value.
    m_text->setText(m_scale.text(m_value.get()));
}

void SliderRow::refresh()
{
    const double value = m_value.get();
    m_text->setText(m_scale.text(value));
    if (m_slider->isSliderDown())
        return;
    // Blocking signals keeps setValue from emitting valueChanged, which would call moved and write
    // the value back, rounded again, during a mere refresh.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(m_scale.position(value));
}

QString SliderRow::valueText() const
{
    return m_text->text();
}

} // namespace scrivio
