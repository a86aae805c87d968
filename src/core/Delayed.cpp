/*
 * Backs Timing with Qt. Each delayed call gets a single-shot precise QTimer that is cancelled when
 * its handle is destroyed. A Timing that leaves its clock or scheduler unset falls back to the
 * system clock and that timer.
 */
#include "core/Delayed.h"

#include "core/Clock.h"

#include <QTimer>

#include <chrono>
#include <cmath>

namespace scrivio {

namespace {

class TimerPending final : public Pending {
public:
    TimerPending(double seconds, std::function<void()> work) : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, std::move(work));
        // Seconds are rounded to whole milliseconds: 0.0015 becomes 2 ms.
        m_timer->start(std::chrono::milliseconds(std::lround(seconds * 1000)));
    }
    // The work may replace its own handle: the timer goes once its signal has returned.
    ~TimerPending() override
    {
        m_timer->stop();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

} // namespace

std::unique_ptr<Pending> afterOnEventLoop(double seconds, std::function<void()> work)
{
    return std::make_unique<TimerPending>(seconds, std::move(work));
}

const Clock& Timing::now() const
{
    // A null clock means the system clock; either way, the reference returned outlives the call.
    return clock ? *clock : Clock::system();
}

std::unique_ptr<Pending> Timing::run(double seconds, std::function<void()> work) const
{
    return after ? after(seconds, std::move(work)) : afterOnEventLoop(seconds, std::move(work));
}

} // namespace scrivio
