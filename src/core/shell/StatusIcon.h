#pragma once

#include <QImage>

namespace scrivio::StatusIcon {

// The tray icon: a dot with a pointer cut into its lower right, 18 x 18 points. Tray hosts on Linux
// show the picture as it is, on light and on dark panels alike, so the glyph is light with a dark
// outline; the outline also fills the cut between dot and pointer.
QImage make(double devicePixelRatio = 1);

} // namespace scrivio::StatusIcon
