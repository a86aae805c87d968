#pragma once

#include "core/settings/SettingsPage.h"

#include <QRectF>

class QPainter;

namespace scrivio::SettingsIcon {

inline constexpr double kSide = 20;

// The page's symbol in white on a rounded square filled with a gradient of the page's tint.
void paint(QPainter& p, const QRectF& square, SettingsPage page);

} // namespace scrivio::SettingsIcon
