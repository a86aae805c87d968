#pragma once

#include "core/hotkeys/HotKeyAction.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace scrivio {

class HotKeyGrabber;

// Binds the stored shortcut of every action to the system-wide key grabs and delivers presses.
class HotKeyCenter {
public:
    static HotKeyCenter& shared();

    // Runs on the main thread, on a later turn of the event loop than the one that read the press,
    // so an action never runs inside the grabber's event handling.
    std::function<void(HotKeyAction)> onAction;
    // The actions whose combination could not be grabbed at the last registration.
    QList<HotKeyAction> failures;

    // Listens to the platform's grabber, and registers again whenever a shortcut is written or the
    // settings are reset. Once per grabber; calling it again does nothing.
    void installHandler();
    void registerAll();
    void unregisterAll();

private:
    HotKeyCenter() = default;
    void deliver(int id) const;

    QPointer<HotKeyGrabber> m_handledGrabber;
    bool m_followsStore = false;
};

} // namespace scrivio
