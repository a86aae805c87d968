#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace scrivio {

// Where the timer pill appears: 24 points in from the right and 16 below the top of the visible
// frame, or where the user last left it. Global points, y up.
namespace TimerPlacement {

inline constexpr double kRightInset = 24;
inline constexpr double kTopInset = 16;
// The settings key of the frame the pill was left at.
inline const QString kFrameKey = QStringLiteral("NSWindow Frame QuelvixTimer");

QRectF defaultFrame(const QRectF& visibleFrame, QSizeF size);

// The frame's text form in the settings: "x y width height".
QString frameText(const QRectF& frame);
// Whether any part of the frame is on one of the displays.
bool liesOnADisplay(const QRectF& frame, const QList<QRectF>& displayFrames);
// The stored frame, unless it cannot be read or lies on none of the displays (which may have gone
// since).
std::optional<QRectF> storedFrame(const QString& text, const QList<QRectF>& displayFrames);

// A pill whose content changed size keeps its top-right corner where it is, so that it grows away
// from the edge it was placed against.
QRectF resized(const QRectF& frame, QSizeF size);

} // namespace TimerPlacement
} // namespace scrivio
