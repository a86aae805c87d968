#pragma once

#include "FakeHotKeys.h"
#include "FakeSounds.h"
#include "FakeWindowSystem.h"
#include "platform/Platform.h"

namespace scrivio {

// Services that record instead of acting: offscreen tests, and SCRIVIO_PLATFORM=fake.
class FakePlatform final : public Platform {
public:
    QString name() const override { return QStringLiteral("fake"); }
    WindowSystem& windows() override { return m_windows; }
    HotKeyGrabber& hotKeys() override { return m_hotKeys; }
    KeyboardLayout& keyboard() override { return m_keyboard; }
    Sounds& sounds() override { return m_sounds; }

    FakeWindowSystem& fakeWindows() { return m_windows; }
    FakeHotKeyGrabber& fakeHotKeys() { return m_hotKeys; }
    FakeKeyboardLayout& fakeKeyboard() { return m_keyboard; }
    FakeSounds& fakeSounds() { return m_sounds; }

private:
    FakeWindowSystem m_windows;
    FakeHotKeyGrabber m_hotKeys;
    FakeKeyboardLayout m_keyboard;
    FakeSounds m_sounds;
};

} // namespace scrivio
