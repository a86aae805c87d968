#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace scrivio {

// Pictures of the desktop as it would look without some windows: what our own overlays magnify or
// redact must not contain them. Everything is in device pixels of the virtual desktop, y down.
// Safe to call from any thread.
class ScreenGrabber {
public:
    struct Result {
        QImage image;  // null on failure
        QString error; // why there is no image
    };

    virtual ~ScreenGrabber() = default;

    // The pixels of rect as they would show without the given windows (native ids; a window managed
    // inside a frame goes with its frame), without every window marked never captured, and with
    // excludingApp without every window of this process. The image has rect's size; what lies
    // outside the desktop is black.
    virtual Result grab(const QRect& rect, const QList<quint64>& excluding, bool excludingApp) = 0;

    // Whether captures can work at all. This is the screen-recording permission of the platform.
    virtual bool isAvailable() const = 0;
};

} // namespace scrivio
