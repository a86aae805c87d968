/*
 * Supplies, for each settings enum, a table tying its values to their stored text and, where a
 * third string is given, a label for the settings pages, and draws the outline of each highlight
 * shape. The stored texts match the defaults in the Prefs table, such as "bottomCenter", "ripple"
 * and "stopwatch". Each table is a function-local static array, built on first call and handed out
 * as a span.
 */
#include "core/settings/SettingEnums.h"

#include "core/Geometry.h"

namespace scrivio {

template <> std::span<const EnumCase<HighlightShape>> enumCases()
{
    static const EnumCase<HighlightShape> cases[] = {
        {HighlightShape::circle, u"circle"},
        {HighlightShape::squircle, u"squircle"},
        {HighlightShape::square, u"square"},
        {HighlightShape::rhombus, u"rhombus"},
    };
    return cases;
}

template <> std::span<const EnumCase<BorderStyle>> enumCases()
{
    static const EnumCase<BorderStyle> cases[] = {
        {BorderStyle::none, u"none", u"None"},
        {BorderStyle::solid, u"solid", u"Solid"},
        {BorderStyle::dashed, u"dashed", u"Dashed"},
    };
    return cases;
}

template <> std::span<const EnumCase<ClickAnimation>> enumCases()
{
    // none is a case of its own, and it is the one value for which ConditionalRows hides the click
    // colours.
    static const EnumCase<ClickAnimation> cases[] = {
        {ClickAnimation::none, u"none", u"None"},
        {ClickAnimation::ripple, u"ripple", u"Ripple"},
        {ClickAnimation::pulse, u"pulse", u"Pulse"},
        {ClickAnimation::ring, u"ring", u"Ring"},
    };
    return cases;
}

template <> std::span<const EnumCase<InteractiveKey>> enumCases()
{
    static const EnumCase<InteractiveKey> cases[] = {
        // Fn never reaches X11: Right Ctrl stands in for it.
        {InteractiveKey::fn, u"fn", u"Right Ctrl (hold)"},
        {InteractiveKey::capsLock, u"capsLock", u"Caps Lock"},
        {InteractiveKey::option, u"option", u"Alt (hold)"},
    };
    return cases;
}

template <> std::span<const EnumCase<ToolbarPosition>> enumCases()
{
    static const EnumCase<ToolbarPosition> cases[] = {
        {ToolbarPosition::bottom, u"bottom"},
        {ToolbarPosition::top, u"top"},
    };
    return cases;
}

template <> std::span<const EnumCase<KeystrokePosition>> enumCases()
{
    // These texts are the values ksPosition stores, and bottomCenter, its default, is listed
    // first.
    static const EnumCase<KeystrokePosition> cases[] = {
        {KeystrokePosition::bottomCenter, u"bottomCenter", u"Bottom center"},
        {KeystrokePosition::bottomLeft, u"bottomLeft", u"Bottom left"},
        {KeystrokePosition::bottomRight, u"bottomRight", u"Bottom right"},
        {KeystrokePosition::topCenter, u"topCenter", u"Top center"},
    };
    return cases;
}

template <> std::span<const EnumCase<KeystrokeMode>> enumCases()
{
    static const EnumCase<KeystrokeMode> cases[] = {
        {KeystrokeMode::shortcutsOnly, u"shortcutsOnly"},
        {KeystrokeMode::all, u"all"},
    };
    return cases;
}

template <> std::span<const EnumCase<TimerMode>> enumCases()
{
    static const EnumCase<TimerMode> cases[] = {
        {TimerMode::stopwatch, u"stopwatch"},
        {TimerMode::countdown, u"countdown"},
    };
    return cases;
}

QPainterPath highlightPath(HighlightShape shape, const QRectF& rect)
{
    // A shape value not listed below leaves the path empty.
    QPainterPath path;
    switch (shape) {
    case HighlightShape::circle:
        // The ellipse fills rect, so a rect that is not square gives an oval.
        path.addEllipse(rect);
        break;
    case HighlightShape::squircle: {
        // The corner radius is 30% of the shorter side; e.g. a 60 by 40 rect gets radius 12 on
        // both axes.
        const double radius = 0.3 * std::min(rect.width(), rect.height());
        path.addRoundedRect(rect, radius, radius);
        break;
    }
    case HighlightShape::square:
        path.addRect(rect);
        break;
    case HighlightShape::rhombus:
        // Each vertex is the midpoint of one side, so the rhombus touches all four sides of rect
        // and fills half its area.
        path.moveTo(geo::midX(rect), geo::maxY(rect));
        path.lineTo(geo::maxX(rect), geo::midY(rect));
        path.lineTo(geo::midX(rect), geo::minY(rect));
        path.lineTo(geo::minX(rect), geo::midY(rect));
        path.closeSubpath();
        break;
    }
    return path;
}

} // namespace scrivio
