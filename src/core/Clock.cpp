/*
 * Supplies the real clock behind Clock::system(): a steady clock for elapsed seconds, and the wall
 * clock in seconds since the Unix epoch.
 */
#include "core/Clock.h"

#include <QDateTime>

#include <chrono>

namespace scrivio {

namespace {

class SystemClock final : public Clock {
public:
    double monotonic() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    double wall() const override { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
};

} // namespace

const Clock& Clock::system()
{
    // Built once, on the first call; callers may keep the reference for the rest of the program.
    static const SystemClock clock;
    return clock;
}

} // namespace scrivio
