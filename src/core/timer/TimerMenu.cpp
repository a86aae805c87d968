/*
 * Builds the timer pill's context menu as a flat list of plain Item values: the pause toggle,
 * reset, the mode choices and close, with separators between the groups. The two helpers fill only
 * the fields each kind of item uses.
 */
#include "core/timer/TimerMenu.h"

namespace scrivio::TimerMenu {

namespace {

Item separator()
{
    Item item;
    item.separator = true;
    return item;
}

Item action(const QString& title, Command command, std::optional<int> minutes = std::nullopt, bool checked = false)
{
    Item item;
    item.title = title;
    item.command = command;
    item.minutes = minutes;
    item.checked = checked;
    return item;
}

} // namespace

QList<Item> items(bool paused, TimerMode modelMode, qint64 storedMinutes)
{
    QList<Item> menu;
    // The title follows the state, so a paused timer offers Resume and a running one Pause.
    menu.append(action(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"), Command::togglePause));
    menu.append(action(QStringLiteral("Reset"), Command::reset));
    menu.append(separator());
    menu.append(
        action(QStringLiteral("Stopwatch"), Command::chooseMode, std::nullopt, modelMode == TimerMode::stopwatch));
    // One countdown item per entry of kCountdownMinutes. With a stored 5 in countdown mode only
    // "Countdown 5 min" is checked, and a stored 7 checks none.
    for (const int minutes : kCountdownMinutes)
        menu.append(action(QStringLiteral("Countdown %1 min").arg(minutes), Command::chooseMode, minutes,
                           modelMode == TimerMode::countdown && storedMinutes == minutes));
    menu.append(separator());
    menu.append(action(QStringLiteral("Close"), Command::close));
    return menu;
}

} // namespace scrivio::TimerMenu
