#pragma once

#include "platform/HotKeyGrabber.h"
#include "platform/InputMonitor.h"
#include "platform/KeyboardLayout.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sounds.h"
#include "platform/WindowSystem.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace scrivio {

// The services the window system provides. One instance for the process: the X11 one when Qt runs
// on xcb, the fake on Qt's offscreen platform (the headless tests) or when SCRIVIO_PLATFORM=fake
// asks for it. No other Qt platform is served: the program starts Qt on xcb.
class Platform {
public:
    enum class Kind { x11, fake, unsupported };
    virtual ~Platform() = default;
    virtual QString name() const = 0;
    virtual WindowSystem& windows() = 0;
    virtual HotKeyGrabber& hotKeys() = 0;
    virtual KeyboardLayout& keyboard() = 0;
    virtual Sounds& sounds() = 0;
    // Keys, buttons, the wheel and motion anywhere on the desktop.
    virtual InputMonitor& input() = 0;
    // Screen captures that leave chosen windows out while something holds them.
    virtual ScreenGrabber& capture() = 0;

    // Which services serve a Qt platform (its name, with or without ":options"), given the value of
    // SCRIVIO_PLATFORM.
    static Kind kindFor(QStringView qtPlatform, QStringView requested);
    // Why the X server named by DISPLAY cannot be reached, in words for the user; empty when it can.
    static QString x11Unreachable();

    // Made on first use for the running Qt platform; an unsupported one ends the program.
    static Platform& instance();
    // Replaces the instance (tests); the previous one is destroyed.
    static void setInstance(std::unique_ptr<Platform> platform);
};

} // namespace scrivio
