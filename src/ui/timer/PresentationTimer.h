#pragma once

#include "core/timer/TimerMenu.h"
#include "core/timer/TimerModel.h"

#include <QObject>
#include <QPoint>

#include <memory>

class QMenu;

namespace scrivio {

class Clock;
class TimerPill;

// The presentation timer: a stopwatch or countdown pill that a click pauses, a drag moves and a
// right-click gives options. The time survives hiding; the pill and its ticker exist only while it
// is visible (a TimerPill), and every show starts from zero.
class PresentationTimer : public QObject {
    Q_OBJECT
public:
    // The program's one instance, on the system clock.
    static PresentationTimer& shared();
    explicit PresentationTimer(const Clock& clock, QObject* parent = nullptr);
    ~PresentationTimer() override;

    bool isVisible() const { return m_pill != nullptr; }
    void setVisible(bool visible);

    // Running from zero in the stored mode and countdown length.
    void reset();
    void togglePause();
    void tick();

    // The menu's items as they are now.
    QList<TimerMenu::Item> menuItems() const;
    // A new context menu with those items, which deletes itself once closed.
    QMenu* menu();
    void showMenu(QPoint globalPosition);
    void perform(const TimerMenu::Item& item);

    // After a display change: brings a pill left on no display back.
    void displaysChanged();

    const TimerModel& model() const { return m_model; }
    // Test hook: the pill while visible.
    TimerPill* pill() const { return m_pill.get(); }

private:
    TimerModel m_model;
    std::unique_ptr<TimerPill> m_pill;
};

} // namespace scrivio
