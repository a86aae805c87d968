/*
 * Connects the geometry signal of each screen, present now or added later, along with the
 * application's screen-added, screen-removed and primary-changed signals, to gather. gather arms
 * at most one zero-delay timer, and changed() is emitted when that timer runs.
 */
#include "ui/overlay/DisplayChanges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace scrivio {

DisplayChanges::DisplayChanges(QObject* parent) : QObject(parent)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        gather();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DisplayChanges::gather);
    // The global origin is the primary display's bottom-left corner: it moves with the primary.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &DisplayChanges::gather);
}

void DisplayChanges::watch(QScreen* screen)
{
    // UniqueConnection makes watching the same screen a second time add no further connection.
    connect(screen, &QScreen::geometryChanged, this, &DisplayChanges::gather, Qt::UniqueConnection);
}

void DisplayChanges::gather()
{
    // While a timer is armed, further signals are absorbed. The flag is cleared before the emit,
    // so a signal raised from a slot of changed() arms a fresh timer.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        Q_EMIT changed();
    });
}

} // namespace scrivio
