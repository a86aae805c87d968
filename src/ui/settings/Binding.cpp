/*
 * Each helper returns a Binding whose lambdas capture the Pref by value and call the matching
 * Prefs getter and setter. A binding therefore reads the stored value afresh every time instead of
 * holding a copy.
 */
#include "ui/settings/Binding.h"

#include "core/Color.h"

namespace scrivio::Bind {

Binding<bool> boolPref(Pref pref)
{
    return {[pref] { return Prefs::boolFor(pref); }, [pref](const bool& on) { Prefs::setBool(pref, on); }};
}

Binding<double> doublePref(Pref pref)
{
    return {[pref] { return Prefs::doubleFor(pref); }, [pref](const double& v) { Prefs::setDouble(pref, v); }};
}

Binding<QString> stringPref(Pref pref)
{
    return {[pref] { return Prefs::stringFor(pref); }, [pref](const QString& s) { Prefs::setString(pref, s); }};
}

Binding<QColor> colorPref(Pref pref)
{
    // Reads parse the stored string with hex, and writes format the colour with hexString.
    return {[pref] { return hex(Prefs::stringFor(pref)); },
            [pref](const QColor& color) { Prefs::setString(pref, hexString(color)); }};
}

} // namespace scrivio::Bind
