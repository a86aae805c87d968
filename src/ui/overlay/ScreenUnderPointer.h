#pragma once

class QScreen;

// The screen questions that need the platform (the pointer); the pure rules are in Screens.h.
namespace scrivio::Screens {

// The display under the pointer, else the primary display, else the first one.
QScreen* withMouse();

} // namespace scrivio::Screens
