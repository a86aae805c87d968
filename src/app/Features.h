#pragma once

#include "core/hotkeys/HotKeyAction.h"

namespace scrivio::Features {

// Every trigger (shortcut, menu, URL) switches a feature through here.
void perform(HotKeyAction action);
// Whether a feature is on, for the menu's check marks. One-shot actions are never on.
bool isOn(HotKeyAction action);

} // namespace scrivio::Features
