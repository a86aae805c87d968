/*
 * Most builders add a row to a section, give it the object name that toggleOf and wellOf later
 * search for, create its control, connect the control's user signal to the binding's set, and
 * register a page refresher that reads the binding's get. The refreshers of toggle and picker
 * block the control's signals while setting it, so a refresh never writes the value back.
 * Segmented, shape and slider rows take the binding themselves and are refreshed through their own
 * refresh(). well builds a bare control under any parent, and colorWell wraps it in a row.
 */
#include "ui/settings/BoundRows.h"

#include "core/Symbols.h"
#include "ui/settings/ColorWell.h"
#include "ui/settings/SliderRow.h"
#include "ui/settings/ToggleSwitch.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>

namespace scrivio::BoundRows {

namespace {

QIcon symbolIcon(const QString& symbol, const QPalette& palette)
{
    QIcon icon;
    // The same symbol is drawn at densities 1 and 2, 16 in size, tinted with the palette's text
    // colour, so the icon can choose the pixmap that suits the screen.
    for (const double density : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(Symbols::image(symbol, 16, palette.color(QPalette::Text), density)));
    return icon;
}

} // namespace

FormRow* toggle(FormPage& page, FormSection& section, const QString& title, Binding<bool> value, const QString& name,
                const QString& description)
{
    auto* row = section.add(new FormRow(title, description));
    row->setObjectName(name);
    auto* control = new ToggleSwitch(title, row);
    row->addControl(control);
    // Only the setter is captured, not the whole binding. toggled also fires on programmatic
    // changes, which is why the refresher blocks signals.
    QObject::connect(control, &QAbstractButton::toggled, row, [set = value.set](bool on) { set(on); });
    page.addRefresher([control, get = value.get] {
        const QSignalBlocker quiet(control);
        control->setChecked(get());
    });
    return row;
}

FormRow* picker(FormPage& page, FormSection& section, const QString& title, Binding<QString> value,
                const QList<Option>& options, const QString& fallback, const QString& name)
{
    auto* row = section.add(new FormRow(title));
    row->setObjectName(name);
    auto* control = new QComboBox(row);
    control->setAccessibleName(title);
    for (const Option& option : options) {
        // A null raw becomes a separator, an option without a symbol becomes a text-only item, and
        // the raw string is stored as each item's data.
        if (option.raw.isNull())
            control->insertSeparator(control->count());
        else if (option.symbol.isEmpty())
            control->addItem(option.label, option.raw);
        else
            control->addItem(symbolIcon(option.symbol, control->palette()), option.label, option.raw);
    }
    row->addControl(control);
    // activated fires only on a user's choice, so the refresher's setCurrentIndex never reaches
    // set.
    QObject::connect(control, &QComboBox::activated, row,
                     [control, set = value.set](int index) { set(control->itemData(index).toString()); });
    page.addRefresher([control, get = value.get, fallback] {
        // A stored value missing from the list falls back to the fallback's item. If that is
        // missing too, the index stays -1 and the selection is cleared.
        int index = control->findData(get());
        if (index < 0)
            index = control->findData(fallback);
        const QSignalBlocker quiet(control);
        control->setCurrentIndex(index);
    });
    return row;
}

SegmentedRow* segmented(FormPage& page, FormSection& section, const QString& title, Binding<QString> value,
                        const QList<Option>& options, const QString& fallback, const QString& name)
{
    auto* row = section.add(new SegmentedRow(title, std::move(value), options, fallback));
    row->setObjectName(name);
    page.addRefresher([row] { row->refresh(); });
    return row;
}

ShapePicker* shape(FormPage& page, FormSection& section, Pref pref)
{
    auto* row = section.add(new ShapePicker(Bind::stringPref(pref)));
    row->setObjectName(Prefs::key(pref));
    page.addRefresher([row] { row->refresh(); });
    return row;
}

SliderRow* slider(FormPage& page, FormSection& section, const QString& title, Binding<double> value, SliderScale scale,
                  const QString& name, std::function<double(double)> round)
{
    auto* row = section.add(new SliderRow(title, std::move(value), scale, std::move(round)));
    row->setObjectName(name);
    page.addRefresher([row] { row->refresh(); });
    return row;
}

ColorWell* well(FormPage& page, QWidget* parent, const QString& accessibleName, Binding<QColor> value)
{
    auto* control = new ColorWell(accessibleName, parent);
    QObject::connect(control, &ColorWell::colorChosen, control, [set = value.set](const QColor& c) { set(c); });
    page.addRefresher([control, get = value.get] { control->setColor(get()); });
    return control;
}

FormRow* colorWell(FormPage& page, FormSection& section, const QString& title, Binding<QColor> value,
                   const QString& name)
{
    auto* row = section.add(new FormRow(title));
    row->setObjectName(name);
    // The row's title doubles as the well's accessible name.
    row->addControl(well(page, row, title, std::move(value)));
    return row;
}

ToggleSwitch* toggleOf(const QWidget* page, const QString& name)
{
    // findChild searches recursively and returns the first widget with that name. The result is
    // null when no such row exists or the row holds no ToggleSwitch.
    const auto* row = page->findChild<QWidget*>(name);
    return row ? row->findChild<ToggleSwitch*>() : nullptr;
}

ColorWell* wellOf(const QWidget* page, const QString& name)
{
    const auto* row = page->findChild<QWidget*>(name);
    return row ? row->findChild<ColorWell*>() : nullptr;
}

} // namespace scrivio::BoundRows
