#pragma once

#include <functional>
#include <memory>

namespace scrivio {

class Clock;

// A call that runs later unless its handle is destroyed first.
class Pending {
public:
    virtual ~Pending() = default;
};
using Scheduler = std::function<std::unique_ptr<Pending>(double seconds, std::function<void()> work)>;

// Runs the work on the calling thread's event loop once the seconds have passed.
std::unique_ptr<Pending> afterOnEventLoop(double seconds, std::function<void()> work);

// Where a feature's delayed work waits: Qt timers and the system clock, or a clock a test moves by
// hand and a scheduler that runs the work as that clock passes it.
struct Timing {
    const Clock* clock = nullptr; // the system clock when none is given
    Scheduler after;              // Qt timers when none is given

    const Clock& now() const;
    std::unique_ptr<Pending> run(double seconds, std::function<void()> work) const;
};

} // namespace scrivio
