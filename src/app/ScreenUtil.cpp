/*
 * Finds the screen that holds the pointer, as the platform reports it.
 */
#include "ScreenUtil.h"

#include "Screens.h"
#include "platform/Platform.h"

namespace scrivio::Screens {

QScreen* withMouse()
{
    return containing(Platform::instance().windows().pointerLocation());
}

} // namespace scrivio::Screens
