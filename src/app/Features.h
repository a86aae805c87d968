#pragma once

#include "core/hotkeys/HotKeyAction.h"

namespace scrivio::Features {

// Every trigger (shortcut, menu, URL) switches a feature through here.
void perform(HotKeyAction action);
// Whether a feature is on, for the menu's check marks. One-shot actions are never on.
bool isOn(HotKeyAction action);
// After a compositing manager started or stopped: what is shown adapts, and the spotlight, which
// cannot dim without one, goes off with a word why.
void compositorChanged(bool running);

} // namespace scrivio::Features
