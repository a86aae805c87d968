#pragma once

#include <QObject>

class QScreen;

namespace scrivio {

// One notice per change of the display configuration. A single RandR change reaches Qt as several
// screen signals (a display added or removed, the others' geometry, the primary display); they are
// gathered into one changed() on the next turn of the event loop.
class DisplayChanges : public QObject {
    Q_OBJECT
public:
    explicit DisplayChanges(QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void watch(QScreen* screen);
    void gather();

    bool m_pending = false;
};

} // namespace scrivio
