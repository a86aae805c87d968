#pragma once

#include "core/Delayed.h"

#include <QString>

namespace scrivio {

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

// Where the toast waits and fades.
using Pending = scrivio::Pending;
using Scheduler = scrivio::Scheduler;
using Timing = scrivio::Timing;

// Starts over: no window and no pending hide, with the given timing.
void resetForTesting(Timing timing = {});

} // namespace Toast
} // namespace scrivio
