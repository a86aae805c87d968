#pragma once

#include "platform/Platform.h"

#include <memory>

namespace scrivio {

class X11WindowSystem;
class X11HotKeyGrabber;
class X11InputMonitor;
class X11KeyboardLayout;
class X11Sounds;
class X11ScreenGrabber;

// The services of an X11 session; each keeps a connection of its own next to Qt's.
class X11Platform final : public Platform {
public:
    X11Platform();
    ~X11Platform() override;

    // Why no connection to the display named by DISPLAY can be made; empty when one can.
    static QString unreachable();

    QString name() const override { return QStringLiteral("x11"); }
    WindowSystem& windows() override;
    HotKeyGrabber& hotKeys() override;
    KeyboardLayout& keyboard() override;
    Sounds& sounds() override;
    InputMonitor& input() override;
    ScreenGrabber& capture() override;

private:
    std::unique_ptr<X11WindowSystem> m_windows;
    std::unique_ptr<X11HotKeyGrabber> m_hotKeys;
    std::unique_ptr<X11KeyboardLayout> m_keyboard;
    std::unique_ptr<X11Sounds> m_sounds;
    std::unique_ptr<X11InputMonitor> m_input;
    std::unique_ptr<X11ScreenGrabber> m_capture;
};

} // namespace scrivio
