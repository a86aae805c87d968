/*
 * Reads the highlight and spotlight preferences into one CursorStyle value. Enum settings go
 * through fromRaw with a per-field fallback, and colours go through colorFor.
 */
#include "core/cursor/CursorStyle.h"

#include "core/Color.h"
#include "core/settings/Prefs.h"

namespace scrivio {

namespace {

// A colour the user never set reads as white; one that is set but unreadable reads as the colour
// text form reads it.
QColor colorFor(Pref pref)
{
    // isNull, not isEmpty, tells an unset preference from a stored empty one: only an unset one
    // becomes white, and an empty string goes to hex like any other text.
    const QString text = Prefs::stringFor(pref);
    return text.isNull() ? QColor(Qt::white) : hex(text);
}

} // namespace

CursorStyle CursorStyle::current()
{
    CursorStyle style;
    style.shape = fromRaw(Prefs::stringFor(Pref::hlShape), HighlightShape::circle);
    style.size = Prefs::doubleFor(Pref::hlSize);
    style.color = colorFor(Pref::hlColor);
    style.opacity = Prefs::doubleFor(Pref::hlOpacity);
    // A switched-off border wins over any stored border style, so the style is read only when
    // hlBorder is true.
    style.borderStyle = Prefs::boolFor(Pref::hlBorder)
                            ? fromRaw(Prefs::stringFor(Pref::hlBorderStyle), BorderStyle::solid)
                            : BorderStyle::none;
    style.glow = Prefs::boolFor(Pref::hlGlow);
    style.clickAnimation = fromRaw(Prefs::stringFor(Pref::hlClickAnim), ClickAnimation::ripple);
    style.leftColor = colorFor(Pref::hlLeftClickColor);
    style.rightColor = colorFor(Pref::hlRightClickColor);
    style.onlyOnClick = Prefs::boolFor(Pref::hlOnlyOnClick);
    style.hideWhenInactive = Prefs::boolFor(Pref::hlHideInactive);
    style.spotShape = fromRaw(Prefs::stringFor(Pref::spShape), HighlightShape::circle);
    style.spotSize = Prefs::doubleFor(Pref::spSize);
    style.spotOpacity = Prefs::doubleFor(Pref::spOpacity);
    return style;
}

} // namespace scrivio
