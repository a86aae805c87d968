/*
 * Connects the platform's hotkey grabber to onAction and keeps its grabs in step with the stored
 * shortcuts. registerAll grabs each action's combo under an id equal to the action's index in
 * enumCases<HotKeyAction>(). deliver maps a pressed id back through that same index, so both must
 * see the same case order.
 */
#include "ui/hotkeys/HotKeyCenter.h"

#include "core/Log.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"

#include <QStringList>

namespace scrivio {

HotKeyCenter& HotKeyCenter::shared()
{
    static HotKeyCenter center;
    return center;
}

void HotKeyCenter::installHandler()
{
    HotKeyGrabber& grabber = Platform::instance().hotKeys();
    // m_handledGrabber is a QPointer, so a destroyed grabber reads as null and its replacement
    // gets connected.
    if (m_handledGrabber == &grabber)
        return;
    m_handledGrabber = &grabber;
    QObject::connect(
        &grabber, &HotKeyGrabber::pressed, &grabber, [this](int id) { deliver(id); }, Qt::QueuedConnection);

    // The store and preference listeners are connected once, whatever the grabber is.
    if (m_followsStore)
        return;
    m_followsStore = true;
    QObject::connect(HotKeyStore::notifier(), &HotKeyStoreNotifier::changed, HotKeyStore::notifier(),
                     [this] { registerAll(); });
    // A reset removes every stored shortcut, which brings the defaults back.
    QObject::connect(Prefs::notifier(), &PrefsNotifier::changed, Prefs::notifier(), [this](const QString& key) {
        // Only the empty key triggers this; a change to any single preference does not
        // re-register.
        if (key.isEmpty())
            registerAll();
    });
}

void HotKeyCenter::registerAll()
{
    HotKeyGrabber& grabber = Platform::instance().hotKeys();
    // Ungrabbing everything first releases combos that were removed or changed. failures is then
    // rebuilt from scratch.
    grabber.ungrabAll();
    failures.clear();
    const auto actions = enumCases<HotKeyAction>();
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto combo = HotKeyStore::combo(actions[i].value);
        if (!combo)
            continue;
        if (!grabber.grab(static_cast<int>(i), combo->keyCode, combo->modifiers))
            failures.append(actions[i].value);
    }
    if (failures.isEmpty())
        return;
    QStringList quoted;
    for (HotKeyAction action : std::as_const(failures))
        quoted.append(u'"' + rawValue(action) + u'"');
    // The log names only the failed actions, not their key combinations.
    Log::info(QStringLiteral("hotkeys failed: [") + quoted.join(QStringLiteral(", ")) + u']');
}

void HotKeyCenter::unregisterAll()
{
    Platform::instance().hotKeys().ungrabAll();
}

void HotKeyCenter::deliver(int id) const
{
    const auto actions = enumCases<HotKeyAction>();
    // An id outside the action list, or a press with no onAction set, is dropped.
    if (id < 0 || static_cast<size_t>(id) >= actions.size() || !onAction)
        return;
    onAction(actions[static_cast<size_t>(id)].value);
}

} // namespace scrivio
