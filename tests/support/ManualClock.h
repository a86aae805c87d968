#pragma once

#include "core/Clock.h"

namespace scrivio::test {

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    double monotonic() const override { return m_monotonic; }
    double wall() const override { return m_wall; }
    void advance(double seconds)
    {
        m_monotonic += seconds;
        m_wall += seconds;
    }
    // The user or NTP sets the wall clock; the monotonic one does not move.
    void setWall(double seconds) { m_wall = seconds; }

private:
    double m_monotonic = 1000;
    double m_wall = 1.8e9;
};

} // namespace scrivio::test
