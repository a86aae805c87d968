#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace scrivio {

class Clock;
class OverlayPanel;

// One short message at a time near the top of the display under the pointer, in one window that is
// made on the first toast and reused. A new toast replaces the current one at once, whatever state
// it is in, and restarts the wait before the fade. Main thread only.
namespace Toast {

inline constexpr double confirmationDuration = 1.4;
inline constexpr double fadeDuration = 0.25;
// Warnings are recognised by this symbol and shown even when the user turned toasts off.
inline const QString warningSymbol = QStringLiteral("exclamationmark.triangle");

// Unless force, nothing happens when the user turned toasts off, except for warnings.
void show(const QString& text, const QString& symbol, double duration = confirmationDuration, bool force = false);

// The toast window: none before the first toast.
OverlayPanel* panel();

// A call that runs later unless its handle is destroyed first.
class Pending {
public:
    virtual ~Pending() = default;
};
using Scheduler = std::function<std::unique_ptr<Pending>(double seconds, std::function<void()> work)>;

// Where the toast waits: Qt timers and the system clock, or a clock a test moves by hand.
struct Timing {
    const Clock* clock = nullptr; // the fade's progress; the system clock when none is given
    Scheduler after;              // Qt timers when none is given
};

// Starts over: no window and no pending hide, with the given timing.
void resetForTesting(Timing timing = {});

} // namespace Toast
} // namespace scrivio
