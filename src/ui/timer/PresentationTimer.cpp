/*
 * Controls the presentation timer: a TimerModel driven by a clock, shown on screen by a TimerPill
 * that exists only while the timer is visible. Showing it resets the model from the timer
 * preferences and makes a fresh pill; hiding it destroys the pill. A right-click menu is built
 * anew on each request from TimerMenu items, and perform carries out the chosen command, writing
 * mode choices to the preferences before resetting. The model's overran signal plays a sound.
 */
#include "ui/timer/PresentationTimer.h"

#include "core/Clock.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "ui/timer/TimerPill.h"
#include "ui/toast/Toast.h"

#include <QMenu>

namespace scrivio {

PresentationTimer& PresentationTimer::shared()
{
    // Lives until the process ends, like every feature controller.
    static PresentationTimer* instance = new PresentationTimer(Clock::system());
    return *instance;
}

PresentationTimer::PresentationTimer(const Clock& clock, QObject* parent) : QObject(parent), m_model(clock)
{
    connect(&m_model, &TimerModel::overran, this, [] { Platform::instance().sounds().play(Sound::glass); });
}

PresentationTimer::~PresentationTimer() = default;

void PresentationTimer::setVisible(bool visible)
{
    if (visible == isVisible())
        return;
    if (!visible) {
        m_pill.reset();
        return;
    }
    // Resetting before the pill is made means each showing starts from the current preferences.
    reset();
    m_pill = std::make_unique<TimerPill>(*this, m_model);
    Toast::show(QStringLiteral("Timer started · click to pause, right-click for options"), QStringLiteral("stopwatch"));
}

void PresentationTimer::displaysChanged()
{
    if (m_pill)
        m_pill->displaysChanged();
}

void PresentationTimer::reset()
{
    // Any stored mode other than "countdown", an empty one included, gives a stopwatch.
    const TimerMode mode =
        Prefs::stringFor(Pref::timerMode) == u"countdown" ? TimerMode::countdown : TimerMode::stopwatch;
    m_model.reset(mode, Prefs::intFor(Pref::timerCountdownMinutes));
}

void PresentationTimer::togglePause()
{
    m_model.togglePause();
}

void PresentationTimer::tick()
{
    m_model.tick();
}

QList<TimerMenu::Item> PresentationTimer::menuItems() const
{
    return TimerMenu::items(m_model.paused(), m_model.mode(), Prefs::intFor(Pref::timerCountdownMinutes));
}

QMenu* PresentationTimer::menu()
{
    auto* menu = new QMenu;
    // Each request makes a new menu that deletes itself when closed, so repeated right-clicks do
    // not pile up menus.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const TimerMenu::Item& item : menuItems()) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        // Only the mode items can carry a check mark; the others leave no room for one.
        if (item.command == TimerMenu::Command::chooseMode) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        // The item is captured by value, so the lambda keeps its own copy after the list from
        // menuItems is gone.
        connect(action, &QAction::triggered, this, [this, item] { perform(item); });
    }
    return menu;
}

void PresentationTimer::showMenu(QPoint globalPosition)
{
    menu()->popup(globalPosition);
}

void PresentationTimer::perform(const TimerMenu::Item& item)
{
    switch (item.command) {
    case TimerMenu::Command::togglePause:
        togglePause();
        return;
    case TimerMenu::Command::reset:
        reset();
        return;
    case TimerMenu::Command::chooseMode:
        // The settings window and the next show follow the choice.
        if (item.minutes) {
            Prefs::setString(Pref::timerMode, rawValue(TimerMode::countdown));
            Prefs::setInt(Pref::timerCountdownMinutes, *item.minutes);
        } else {
            Prefs::setString(Pref::timerMode, rawValue(TimerMode::stopwatch));
        }
        reset();
        return;
    case TimerMenu::Command::close:
        setVisible(false);
        return;
    }
}

} // namespace scrivio
