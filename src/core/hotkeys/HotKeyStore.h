#pragma once

#include "core/hotkeys/HotKeyAction.h"
#include "core/hotkeys/KeyCombo.h"

#include <QObject>

#include <optional>

namespace scrivio {

// Emits changed(action) after a shortcut was written, so that the grabs can be redone.
class HotKeyStoreNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed(scrivio::HotKeyAction action);
};

// The shortcut of each action, one setting per action under hotKeyPrefsKey(). An absent setting
// means the default combination; zero-length data means the user removed the shortcut; otherwise
// the data is a UTF-8 JSON object {"keyCode": n, "modifiers": n}. Data that cannot be read as such
// counts as removed, so a broken file never binds a key the user did not choose.
namespace HotKeyStore {

std::optional<KeyCombo> combo(HotKeyAction action);
// Writes the combination, or the removal when there is none; never falls back to the default.
void set(std::optional<KeyCombo> combo, HotKeyAction action);

HotKeyStoreNotifier* notifier();

} // namespace HotKeyStore
} // namespace scrivio
