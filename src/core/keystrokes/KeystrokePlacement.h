#pragma once

#include "core/settings/SettingEnums.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace scrivio {

// Where the keystroke bubble sits on a display: 40 points in from the visible frame's bottom (or top)
// edge, centred or 40 points in from a side. Global points, y up.
namespace KeystrokePlacement {

inline constexpr double kInset = 40;

// The stored position; anything unreadable is bottomCenter.
KeystrokePosition position(const QString& raw);

QRectF frame(KeystrokePosition position, const QRectF& visibleFrame, QSizeF size);

} // namespace KeystrokePlacement
} // namespace scrivio
