#pragma once

namespace scrivio {

// Every timed rule reads time through a Clock so that tests can drive it without sleeping.
// monotonic(): seconds of a clock that never jumps (animation, fades, trails).
// wall(): seconds since the Unix epoch (file names).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double monotonic() const = 0;
    virtual double wall() const = 0;

    static const Clock& system();
};

} // namespace scrivio
