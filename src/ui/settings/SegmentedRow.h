#pragma once

#include "ui/settings/Binding.h"
#include "ui/settings/FormPage.h"

#include <QList>

namespace scrivio {

class SegmentedControl;

// A stored raw value and the text that offers it, with a symbol where a list shows one. An option
// with a null raw value divides a list.
struct Option {
    QString raw;
    QString label;
    QString symbol = {};
};

// A titled choice among a few options, side by side. A stored value that is none of them shows as
// the fallback, which is what the features read it as.
class SegmentedRow : public FormRow {
    Q_OBJECT
public:
    SegmentedRow(const QString& title, Binding<QString> selection, QList<Option> options, QString fallback,
                 QWidget* parent = nullptr);

    void refresh();
    SegmentedControl* control() const { return m_control; }
    // The raw value shown as chosen.
    QString shownValue() const;

private:
    Binding<QString> m_selection;
    QList<Option> m_options;
    QString m_fallback;
    SegmentedControl* m_control;
};

// The shape of the highlight, the spotlight's hole or the magnifier.
class ShapePicker : public SegmentedRow {
    Q_OBJECT
public:
    explicit ShapePicker(Binding<QString> selection, QWidget* parent = nullptr);
};

} // namespace scrivio
