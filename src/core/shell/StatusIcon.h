#pragma once

#include <QImage>

namespace scrivio::StatusIcon {

// The tray icon: a dot with a pointer cut into its lower right, 18 x 18 points, black on
// transparent. Only the alpha counts; the tray host tints it.
QImage make(double devicePixelRatio = 1);

} // namespace scrivio::StatusIcon
