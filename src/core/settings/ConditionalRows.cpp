#include "core/settings/ConditionalRows.h"

#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"

namespace scrivio::ConditionalRows {

bool isShown(ConditionalRow row)
{
    switch (row) {
    case ConditionalRow::toolbarPosition:
    case ConditionalRow::toolbarCollapse:
        return Prefs::boolFor(Pref::annotateShowControls);
    case ConditionalRow::interactiveKey:
        return Prefs::boolFor(Pref::annotateInteractiveMode);
    case ConditionalRow::autoEraseDelay:
        return Prefs::boolFor(Pref::annotateAutoErase);
    case ConditionalRow::highlightBorderStyle:
        return Prefs::boolFor(Pref::hlBorder);
    case ConditionalRow::clickColors:
        // An unknown animation is drawn as the default ripple, so its colours matter.
        return fromRaw(Prefs::stringFor(Pref::hlClickAnim), ClickAnimation::ripple) != ClickAnimation::none;
    case ConditionalRow::countdownDuration:
        return fromRaw(Prefs::stringFor(Pref::timerMode), TimerMode::stopwatch) == TimerMode::countdown;
    case ConditionalRow::noIconWarning:
        // There is no dock icon here: the tray icon is the only one.
        return !Prefs::boolFor(Pref::showMenuBarIcon);
    }
    return true;
}

} // namespace scrivio::ConditionalRows
