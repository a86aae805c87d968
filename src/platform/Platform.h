#pragma once

#include "platform/HotKeyGrabber.h"
#include "platform/InputMonitor.h"
#include "platform/KeyboardLayout.h"
#include "platform/ScreenGrabber.h"
#include "platform/Sounds.h"
#include "platform/WindowSystem.h"

#include <QString>

#include <memory>

namespace scrivio {

// The services the window system provides. One instance for the process: the X11 one when Qt runs
// on xcb, otherwise (offscreen tests, other systems for now) the fake. SCRIVIO_PLATFORM=fake forces
// the fake.
class Platform {
public:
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

    static Platform& instance();
    // Replaces the instance (tests); the previous one is destroyed.
    static void setInstance(std::unique_ptr<Platform> platform);
};

} // namespace scrivio
