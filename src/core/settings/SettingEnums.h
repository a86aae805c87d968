/*
 * Declares the choice types that the settings offer and makes each usable through EnumTable by
 * declaring its enumCases specialization; highlightPath turns a HighlightShape into the outline it
 * draws.
 */
#pragma once

#include "core/EnumTable.h"

#include <QPainterPath>
#include <QRectF>

namespace scrivio {

enum class HighlightShape { circle, squircle, square, rhombus };
enum class BorderStyle { none, solid, dashed };
enum class ClickAnimation { none, ripple, pulse, ring };
enum class InteractiveKey { fn, capsLock, option };
enum class ToolbarPosition { bottom, top };
enum class KeystrokePosition { bottomCenter, bottomLeft, bottomRight, topCenter };
enum class KeystrokeMode { shortcutsOnly, all };
enum class TimerMode { stopwatch, countdown };

// The specializations are defined out of line, but they must be declared here, before any use of
// enumCases for these types, or the primary template would be instantiated for them instead.
template <> std::span<const EnumCase<HighlightShape>> enumCases();
template <> std::span<const EnumCase<BorderStyle>> enumCases();
template <> std::span<const EnumCase<ClickAnimation>> enumCases();
template <> std::span<const EnumCase<InteractiveKey>> enumCases();
template <> std::span<const EnumCase<ToolbarPosition>> enumCases();
template <> std::span<const EnumCase<KeystrokePosition>> enumCases();
template <> std::span<const EnumCase<KeystrokeMode>> enumCases();
template <> std::span<const EnumCase<TimerMode>> enumCases();

// The outline of a highlight, spotlight hole or lens filling rect (y-up).
QPainterPath highlightPath(HighlightShape shape, const QRectF& rect);

} // namespace scrivio
