/*
 * Ties a SegmentedControl to a string binding. The option labels become the control's segments. A
 * user choice writes that option's raw value through the binding. refresh maps the stored value
 * back to an index, falls back to the fallback option's index, and gives -1 when neither matches.
 */
#include "ui/settings/SegmentedRow.h"

#include "ui/settings/SegmentedControl.h"

namespace scrivio {

namespace {

QStringList labelsOf(const QList<Option>& options)
{
    QStringList labels;
    for (const Option& option : options)
        labels.append(option.label);
    return labels;
}

} // namespace

SegmentedRow::SegmentedRow(const QString& title, Binding<QString> selection, QList<Option> options, QString fallback,
                           QWidget* parent)
    : FormRow(title, {}, parent), m_selection(std::move(selection)), m_options(std::move(options)),
      m_fallback(std::move(fallback)), m_control(new SegmentedControl(labelsOf(m_options), this))
{
    m_control->setAccessibleName(title);
    addControl(m_control);
    // Only user choices reach this; refresh sets the index without emitting activated, so it never
    // writes back.
    connect(m_control, &SegmentedControl::activated, this, [this](int index) {
        if (index >= 0 && index < m_options.size())
            m_selection.set(m_options[index].raw);
    });
    // Shows the stored value as soon as the row is built.
    refresh();
}

void SegmentedRow::refresh()
{
    const QString stored = m_selection.get();
    int chosen = -1;
    // If raw values repeat, the last match wins.
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options[i].raw == stored)
            chosen = i;
    }
    // Runs only when the stored value matched no option.
    for (int i = 0; i < m_options.size() && chosen < 0; ++i) {
        if (m_options[i].raw == m_fallback)
            chosen = i;
    }
    m_control->setCurrentIndex(chosen);
}

QString SegmentedRow::shownValue() const
{
    const int index = m_control->currentIndex();
    // Empty when nothing is chosen, as when neither the stored value nor the fallback is an
    // option.
    return index >= 0 ? m_options[index].raw : QString();
}

// Four shapes with circle as the fallback; the "rhombus" value is labelled "Diamond".
ShapePicker::ShapePicker(Binding<QString> selection, QWidget* parent)
    : SegmentedRow(QStringLiteral("Shape"), std::move(selection),
                   {{QStringLiteral("circle"), QStringLiteral("Circle")},
                    {QStringLiteral("squircle"), QStringLiteral("Squircle")},
                    {QStringLiteral("square"), QStringLiteral("Square")},
                    {QStringLiteral("rhombus"), QStringLiteral("Diamond")}},
                   QStringLiteral("circle"), parent)
{}

} // namespace scrivio
