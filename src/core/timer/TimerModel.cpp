/*
 * Keeps the timer's time as elapsed seconds measured from a monotonic start point, and turns it
 * into the label and overtime flag the pill shows. reset, togglePause and tick change the time,
 * and each ends in refresh. refresh recomputes the label and emits changed only when something
 * visible may differ. It emits overran once per countdown overrun.
 */
#include "core/timer/TimerModel.h"

#include "core/Clock.h"

#include <algorithm>
#include <cmath>

namespace scrivio {

TimerModel::TimerModel(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_startedAt(clock.monotonic())
{}

void TimerModel::reset(TimerMode mode, qint64 storedMinutes)
{
    m_mode = mode;
    // A stored 0 or a negative count still gives a one-minute countdown: 0 becomes 60 seconds.
    m_target = static_cast<double>(std::max<qint64>(1, storedMinutes)) * 60;
    m_elapsed = 0;
    m_startedAt = m_clock.monotonic();
    m_paused = false;
    refresh(true);
}

void TimerModel::togglePause()
{
    const double now = m_clock.monotonic();
    if (m_paused) {
        // Resuming moves the start back by the frozen elapsed time, so tick's now minus start
        // continues from it. Frozen at 42 s and resumed at clock 1000, the start becomes 958.
        m_startedAt = now - m_elapsed;
        m_paused = false;
    } else {
        m_elapsed = now - m_startedAt;
        m_paused = true;
    }
    refresh(true);
}

void TimerModel::tick()
{
    if (!m_paused)
        m_elapsed = m_clock.monotonic() - m_startedAt;
    refresh(false);
}

void TimerModel::refresh(bool changedAnyway)
{
    const QString before = m_label;
    const bool wasOvertime = m_overtime;
    double shown = m_elapsed;
    bool overranNow = false;
    if (m_mode == TimerMode::stopwatch) {
        m_overtime = false;
    } else {
        const double left = m_target - m_elapsed;
        m_overtime = left < 0;
        // m_warned holds overran to one emission per overrun. It clears only once the countdown is
        // back within its target, as after a reset.
        if (m_overtime && !m_warned) {
            m_warned = true;
            overranNow = true;
        } else if (!m_overtime) {
            m_warned = false;
        }
        // Over time, the amount past zero is shown: target 300 and elapsed 305 give left -5 and
        // "+00:05".
        shown = std::abs(left);
    }
    m_label = format(shown, m_overtime);
    // Every field is settled before anyone hears of it. Most ticks change nothing that shows.
    if (changedAnyway || m_label != before || m_overtime != wasOvertime)
        Q_EMIT changed();
    if (overranNow)
        Q_EMIT overran();
}

QString TimerModel::format(double seconds, bool overtime)
{
    // Negative input shows as zero. Above 3599 an hour field appears, so 3723 gives "1:02:03".
    const qint64 n = static_cast<qint64>(std::trunc(std::max(0.0, seconds)));
    const QString text = n > 3599 ? QString::asprintf("%lld:%02lld:%02lld", n / 3600, (n / 60) % 60, n % 60)
                                  : QString::asprintf("%02lld:%02lld", n / 60, n % 60);
    return overtime ? u'+' + text : text;
}

} // namespace scrivio
