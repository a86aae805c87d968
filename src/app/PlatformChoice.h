#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace scrivio {

// The Qt platform the program starts on, decided from the environment before the application object
// exists. Global shortcuts, overlays above every window and screen capture are X11 services, so the
// program runs on xcb (through XWayland on a Wayland session); Qt's offscreen platform stays for
// headless runs, which the fake services serve.
struct PlatformChoice {
    // The value QT_QPA_PLATFORM must hold while the application object is made.
    QString qtPlatform;
    // Whether the X server must be reachable first.
    bool needsX11 = true;
    // What to log once running, when the choice differs from what Qt would have picked; else empty.
    QString note;

    static PlatformChoice forEnvironment(const QProcessEnvironment& environment);
};

} // namespace scrivio
