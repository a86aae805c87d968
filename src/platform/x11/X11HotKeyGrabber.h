#pragma once

#include "platform/HotKeyGrabber.h"

#include <QHash>
#include <QSet>

struct xcb_connection_t;
class QSocketNotifier;

namespace scrivio {

// Passive key grabs on the root window over a connection of its own, so that the grabs and the
// autorepeat setting never touch Qt's connection. Events are read on the main thread.
class X11HotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT
public:
    explicit X11HotKeyGrabber(QObject* parent = nullptr);
    ~X11HotKeyGrabber() override;

    bool grab(int id, quint32 keyCode, quint32 modifiers) override;
    void ungrabAll() override;

private:
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        friend bool operator==(const Grab&, const Grab&) = default;
    };

    void enableDetectableAutoRepeat();
    void ungrab(const Grab& grab);
    void readEvents();
    void readEventsLater();

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, Grab> m_grabs;
    // Grabbed keys held down: the server repeats their KeyPress until the release.
    QSet<quint8> m_held;
};

} // namespace scrivio
