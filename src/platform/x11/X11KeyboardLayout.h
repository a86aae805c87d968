#pragma once

#include "platform/KeyboardLayout.h"

#include <QtGlobal>

#include <memory>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
class QSocketNotifier;

namespace scrivio {

// The current XKB layout of the core keyboard, read with xkbcommon over a connection of its own,
// and read again whenever the layout or the active group changes.
class X11KeyboardLayout final : public KeyboardLayout {
public:
    X11KeyboardLayout();
    ~X11KeyboardLayout() override;
    Q_DISABLE_COPY_MOVE(X11KeyboardLayout)

    std::optional<QString> character(quint16 keyCode) const override;
    std::optional<quint32> keyCodeForScanCode(quint32 scanCode) const override;

private:
    void selectEvents();
    void loadKeymap();
    void setGroup(quint32 group);
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    // Carries no modifiers, only the locked group, so a key gives its unshifted character.
    xkb_state* m_state = nullptr;
    qint32 m_deviceId = -1;
    quint8 m_xkbEventBase = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace scrivio
