#pragma once

#include <QFlags>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace scrivio {

// One thing the user did with the keyboard or the mouse, anywhere on the desktop.
struct InputEvent {
    enum class Type { keyDown = 1, keyUp = 2, buttonDown = 4, buttonUp = 8, scroll = 16, motion = 32 };
    enum class Button { left, right, other };

    Type type = Type::motion;
    // Keys: the program's key code (a US-layout position); a key the program has no code for is
    // kUnnamedKey.
    static constexpr quint32 kUnnamedKey = 0xFFFF;
    quint32 keyCode = 0;
    // A key down for a key that is down already: held keys report no auto-repeat of their own.
    bool isRepeat = false;
    // Keys: what the key types in the current layout with the modifiers held (empty for keys that
    // type nothing), and without them.
    QString characters;
    QString charactersIgnoringModifiers;
    // The modifier keys physically held, as a mask of the shortcut convention (command = Super,
    // control = Ctrl, option = Alt, shift = Shift).
    quint32 modifiers = 0;
    // Buttons.
    Button button = Button::left;
    // Scroll: whole or partial wheel steps, positive away from the user (up).
    double scrollSteps = 0;
};
Q_DECLARE_FLAGS(InputEventTypes, InputEvent::Type)
Q_DECLARE_OPERATORS_FOR_FLAGS(InputEventTypes)

// The user's keys, buttons, wheel and pointer motion anywhere on the desktop, our own windows
// included, each delivered once, on the main thread. The window system is asked for events only
// while a subscription lives, so nothing wakes the program while no feature listens.
class InputMonitor {
public:
    using Handler = std::function<void(const InputEvent&)>;
    // Ends delivery to its handler when destroyed; may outlive the monitor.
    class Subscription {
    public:
        virtual ~Subscription() = default;
    };

    virtual ~InputMonitor() = default;
    // Whether the system lets a program see input meant for other programs.
    virtual bool isAvailable() const = 0;
    [[nodiscard]] virtual std::unique_ptr<Subscription> subscribe(InputEventTypes types, Handler handler) = 0;
};

} // namespace scrivio
