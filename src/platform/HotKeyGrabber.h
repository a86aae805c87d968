#pragma once

#include <QObject>

namespace scrivio {

// System-wide shortcuts: a key (the program's key code) with a modifier mask (command 0x0100,
// shift 0x0200, option 0x0800, control 0x1000). pressed(id) arrives on the main thread.
class HotKeyGrabber : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False when another program holds the combination or the key does not exist here.
    virtual bool grab(int id, quint32 keyCode, quint32 modifiers) = 0;
    virtual void ungrabAll() = 0;

Q_SIGNALS:
    void pressed(int id);
};

} // namespace scrivio
