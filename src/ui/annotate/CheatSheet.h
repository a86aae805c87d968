#pragma once

namespace scrivio {

class OverlayPanel;

// The shortcuts sheet of annotation mode: a read-only floating panel centred on the display under
// the pointer. It never takes the keyboard, so keys keep reaching the canvas (? and Esc close it).
// One window, made on first show and reused. Main thread only.
namespace CheatSheet {

// The sheet's window: none before the first show.
OverlayPanel* panel();

void show();
void close();
void toggle();
bool isOpen();

} // namespace CheatSheet
} // namespace scrivio
