#pragma once

#include "core/settings/SliderScale.h"
#include "ui/settings/Binding.h"
#include "ui/settings/FormPage.h"
#include "ui/settings/SegmentedRow.h"

#include <functional>

namespace scrivio {

class ColorWell;
class SliderRow;
class ToggleSwitch;

// Rows whose control is bound to a stored value: each writes on every change the user makes and
// reads again whenever its page refreshes. A row is named (objectName) after what it edits.
namespace BoundRows {

FormRow* toggle(FormPage& page, FormSection& section, const QString& title, Binding<bool> value, const QString& name,
                const QString& description = {});
// A drop-down list.
FormRow* picker(FormPage& page, FormSection& section, const QString& title, Binding<QString> value,
                const QList<Option>& options, const QString& fallback, const QString& name);
SegmentedRow* segmented(FormPage& page, FormSection& section, const QString& title, Binding<QString> value,
                        const QList<Option>& options, const QString& fallback, const QString& name);
ShapePicker* shape(FormPage& page, FormSection& section, Pref pref);
SliderRow* slider(FormPage& page, FormSection& section, const QString& title, Binding<double> value, SliderScale scale,
                  const QString& name, std::function<double(double)> round = {});
FormRow* colorWell(FormPage& page, FormSection& section, const QString& title, Binding<QColor> value,
                   const QString& name);
// A colour well without a row, for rows of several.
ColorWell* well(FormPage& page, QWidget* parent, const QString& accessibleName, Binding<QColor> value);

// The named row's control, for tests and the self-check.
ToggleSwitch* toggleOf(const QWidget* page, const QString& name);
ColorWell* wellOf(const QWidget* page, const QString& name);

} // namespace BoundRows
} // namespace scrivio
