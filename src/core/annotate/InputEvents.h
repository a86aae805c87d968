#pragma once

#include <QFlags>
#include <QPointF>
#include <QString>
#include <Qt>

namespace scrivio {

// Modifier flags under their model names. Inside the program Ctrl is command, Super is control, Alt
// is option; the window layer maps Qt's flags onto these once.
enum class Modifier { command = 1, shift = 2, option = 4, control = 8 };
Q_DECLARE_FLAGS(Modifiers, Modifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(Modifiers)

// Ctrl is the program's command key and Super its control key; Alt is option.
inline Modifiers modifiersFromQt(Qt::KeyboardModifiers qt)
{
    Modifiers m;
    m.setFlag(Modifier::command, qt.testFlag(Qt::ControlModifier));
    m.setFlag(Modifier::shift, qt.testFlag(Qt::ShiftModifier));
    m.setFlag(Modifier::option, qt.testFlag(Qt::AltModifier));
    m.setFlag(Modifier::control, qt.testFlag(Qt::MetaModifier));
    return m;
}

// A mouse event in canvas points (y up).
struct PointerEvent {
    QPointF location;
    int clickCount = 1;
    Modifiers modifiers;
};

struct ScrollEvent {
    QPointF location;
    double deltaY = 0; // positive when scrolling up
    Modifiers modifiers;
};

// A key press, by the program's own (US-layout) key code.
struct KeyEvent {
    int keyCode = 0;
    QString characters;
    QString charactersIgnoringModifiers;
    Modifiers modifiers;
    bool isRepeat = false;
};

} // namespace scrivio
