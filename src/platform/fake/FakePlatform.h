#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeInputMonitor.h"
#include "platform/fake/FakeScreenGrabber.h"
#include "platform/fake/FakeSounds.h"
#include "platform/fake/FakeWindowSystem.h"

namespace scrivio {

// Services that record instead of acting: offscreen tests, and SCRIVIO_PLATFORM=fake.
class FakePlatform final : public Platform {
public:
    QString name() const override { return QStringLiteral("fake"); }
    WindowSystem& windows() override { return m_windows; }
    HotKeyGrabber& hotKeys() override { return m_hotKeys; }
    KeyboardLayout& keyboard() override { return m_keyboard; }
    Sounds& sounds() override { return m_sounds; }
    InputMonitor& input() override { return m_input; }
    ScreenGrabber& capture() override { return m_capture; }

    // Typed access for tests to what the interfaces do not expose, such as injected input, a set
    // desktop or the sounds played.
    FakeWindowSystem& fakeWindows() { return m_windows; }
    FakeHotKeyGrabber& fakeHotKeys() { return m_hotKeys; }
    FakeKeyboardLayout& fakeKeyboard() { return m_keyboard; }
    FakeSounds& fakeSounds() { return m_sounds; }
    FakeInputMonitor& fakeInput() { return m_input; }
    FakeScreenGrabber& fakeCapture() { return m_capture; }

private:
    FakeWindowSystem m_windows;
    FakeHotKeyGrabber m_hotKeys;
    FakeKeyboardLayout m_keyboard;
    FakeSounds m_sounds;
    FakeInputMonitor m_input;
    FakeScreenGrabber m_capture;
};

} // namespace scrivio
