#pragma once

#include "core/settings/Prefs.h"

#include <QColor>
#include <QString>

#include <functional>

namespace scrivio {

// A two-way reference to a stored value: a control reads it whenever it refreshes and writes it on
// every change the user makes.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

namespace Bind {

Binding<bool> boolPref(Pref pref);
Binding<double> doublePref(Pref pref);
Binding<QString> stringPref(Pref pref);
// A "#RRGGBB" setting as a colour; a colour written loses its opacity.
Binding<QColor> colorPref(Pref pref);

} // namespace Bind
} // namespace scrivio
