#pragma once

#include "ui/settings/Pages.h"

namespace scrivio {

class SettingsView;

// The one settings window of the program: made on the first show() and kept until the program ends,
// so the chosen page survives closing it.
namespace SettingsWindow {

// What the window asks of the program; set before the first show().
void setActions(SettingsActions actions);

// Makes the window if needed, shows it, raises it and gives it the keyboard, also in front of
// another program's window.
void show();

// The window once it has been shown, else null.
SettingsView* view();

} // namespace SettingsWindow
} // namespace scrivio
