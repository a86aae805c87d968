#pragma once

// The generated XKB protocol header has a structure member named "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
