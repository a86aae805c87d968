#pragma once

#include "core/Clock.h"
#include "core/annotate/Canvas.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>

class QScreen;

namespace scrivio {

// Screenshots and redaction pictures, from the platform's capture that leaves our own windows out.
// Windows marked never captured (the toast) are always left out. Main thread only.
namespace ScreenCapture {

// The display with this id, or none.
QScreen* display(quint32 displayID);

// The whole display in device pixels, with its device pixel ratio, leaving out the given native
// windows, and with excludingApp every window of this program. On failure the reason is logged and
// the image is null.
QImage captureDisplay(QScreen* screen, const QList<quint64>& excludingWindows, bool excludingApp = false);

// The region (global points, y up) of the display, pixelated, handed to done later on the main
// thread; a null image when it could not be captured. With excludingApp, every window of this
// program is left out.
void pixelatedRegion(const QRectF& globalRect, QScreen* screen, bool excludingApp,
                     std::function<void(const QImage&)> done);

// pixelatedRegion for canvases, which name their display by its id.
PixelatedRegion pixelatedRegionService();

// Hands a screenshot to the user: saved as a PNG file in the screenshot folder (and copied to the
// clipboard too when the user asked for that), or only copied. The clock names the file. Returns at
// once: the picture is encoded and written on another thread, and the clipboard, the sound and the
// toast follow on the main thread.
void deliver(const QImage& image, bool save, const Clock& clock = Clock::system());

} // namespace ScreenCapture
} // namespace scrivio
