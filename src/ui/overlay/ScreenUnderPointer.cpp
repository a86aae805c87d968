/*
 * Asks the platform for the pointer location and passes it to Screens::containing.
 */
#include "ui/overlay/ScreenUnderPointer.h"

#include "core/Screens.h"
#include "platform/Platform.h"

namespace scrivio::Screens {

QScreen* withMouse()
{
    return containing(Platform::instance().windows().pointerLocation());
}

} // namespace scrivio::Screens
