#pragma once

#include "core/settings/SettingEnums.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace scrivio {

// The timer pill's context menu, built anew each time it opens: pause, reset, the mode and the
// countdown's length, close.
namespace TimerMenu {

inline constexpr std::array<int, 7> kCountdownMinutes = {1, 3, 5, 10, 15, 20, 30};

enum class Command { togglePause, reset, chooseMode, close };

struct Item {
    bool separator = false;
    QString title;
    Command command = Command::reset;
    // chooseMode: the countdown's minutes; none for the stopwatch.
    std::optional<int> minutes;
    bool checked = false;
};

// The items in order. The mode items carry a check mark when they match the model's mode and, for a
// countdown, the stored minutes (not the minutes in effect: a stored 0 counts one minute but checks
// nothing).
QList<Item> items(bool paused, TimerMode modelMode, qint64 storedMinutes);

} // namespace TimerMenu
} // namespace scrivio
