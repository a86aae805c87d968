#pragma once

#include "core/settings/SettingEnums.h"

#include <QObject>
#include <QString>

namespace scrivio {

class Clock;

// The presentation timer's time: a stopwatch counting up from its start, or a countdown showing the
// time left and then, red and with a "+", the time over. Pauses freeze it. Time comes from the
// clock's monotonic seconds, so that setting the wall clock neither jumps nor stops it.
class TimerModel : public QObject {
    Q_OBJECT
public:
    explicit TimerModel(const Clock& clock, QObject* parent = nullptr);

    QString label() const { return m_label; }
    bool overtime() const { return m_overtime; }
    bool paused() const { return m_paused; }
    TimerMode mode() const { return m_mode; }
    // The countdown's length and the running time, in seconds.
    double target() const { return m_target; }
    double elapsed() const { return m_elapsed; }

    // Running from zero in the mode; the countdown lasts the stored minutes, at least one.
    void reset(TimerMode mode, qint64 storedMinutes);
    // Freezes the time, or continues it from where it froze.
    void togglePause();
    // Reads the clock while running.
    void tick();

    // "04:59", "1:02:03", and with a "+" in front when over time. Seconds are truncated.
    static QString format(double seconds, bool overtime);

Q_SIGNALS:
    // Something the pill shows may have changed: the label, the overtime, the pause or the mode.
    void changed();
    // A countdown just passed zero; once per overrun, again only after a reset.
    void overran();

private:
    // Works the label and the overtime out of the time; changedAnyway when a state the label does not
    // show (the pause, the mode) may have changed.
    void refresh(bool changedAnyway);

    const Clock& m_clock;
    QString m_label = QStringLiteral("00:00");
    bool m_overtime = false;
    bool m_paused = false;
    TimerMode m_mode = TimerMode::stopwatch;
    double m_target = 300;
    double m_elapsed = 0;
    double m_startedAt = 0;
    bool m_warned = false;
};

} // namespace scrivio
