#pragma once

#include "platform/InputMonitor.h"
#include "platform/InputSubscribers.h"

#include <QObject>
#include <QSet>

#include <map>
#include <memory>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
class QSocketNotifier;

namespace scrivio {

// Input anywhere on the desktop through XInput2 raw events, on a connection of its own: selecting
// XI2 events on the root through Qt's connection would replace Qt's own mask. Raw events reach
// the root whatever window has the focus or a grab, ours included, and are selected for the master
// devices only, so each physical event arrives once. Keys are named with xkbcommon in the current
// layout, and the modifiers (of keys and of the wheel) come from the server's XKB state, read on the
// same connection in the same order as the raw events.
class X11InputMonitor final : public QObject, public InputMonitor {
    Q_OBJECT
public:
    X11InputMonitor();
    ~X11InputMonitor() override;

    bool isAvailable() const override { return m_available; }
    std::unique_ptr<Subscription> subscribe(InputEventTypes types, Handler handler) override;

private:
    struct ScrollAxis {
        quint16 number = 0;
        double increment = 1;
    };

    void select();
    void readEvents();
    void handleGeneric(const void* event);
    void handleKey(quint8 keycode, bool press);
    void handleButton(quint32 button, bool press, bool emulated);
    void handleMotion(const void* event);
    void loadKeymap();
    void updateState(const void* event);
    // Raw key events and the XKB state are read while keys or the wheel are wanted: the wheel's events
    // carry the modifiers held.
    bool followsKeys() const;
    // The modifier keys held as of the last event read (ModifierMask).
    quint32 heldModifiers() const;
    static quint32 modifiersOf(xkb_state* state);
    void loadScrollAxes();

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    bool m_available = false;
    quint8 m_xiOpcode = 0;
    quint8 m_xkbEventBase = 0;
    qint32 m_keyboardId = -1;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    // The server's modifiers, locks and layout group, as its state notifications say.
    xkb_state* m_state = nullptr;
    // Only the layout group: what a key types without modifiers.
    xkb_state* m_plain = nullptr;
    InputEventTypes m_selected;
    QSet<quint8> m_keysDown;
    // The vertical scroll valuator of each slave pointer that has one.
    std::map<quint16, ScrollAxis> m_scrollAxes;
    std::unique_ptr<QSocketNotifier> m_notifier;
    InputSubscribers m_subscribers;
};

} // namespace scrivio
