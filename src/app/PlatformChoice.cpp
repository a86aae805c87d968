/*
 * Reads QT_QPA_PLATFORM and keeps xcb or offscreen as asked, forcing xcb for any other or no value
 * with a note saying why.
 */
#include "app/PlatformChoice.h"

namespace scrivio {

PlatformChoice PlatformChoice::forEnvironment(const QProcessEnvironment& environment)
{
    const QString requested = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Only the plugin name before any colon counts: "xcb:foo" gives "xcb"; with no colon indexOf
    // is -1 and left keeps the whole value.
    const QStringView name = QStringView(requested).left(requested.indexOf(u':'));
    if (name == u"xcb")
        return {requested, true, {}};
    if (name == u"offscreen")
        return {requested, false, {}};

    PlatformChoice xcb{QStringLiteral("xcb"), true, {}};
    if (!requested.isEmpty()) {
        xcb.note = QStringLiteral("QT_QPA_PLATFORM=%1 is not supported: running on xcb").arg(requested);
        return xcb;
    }
    // Qt itself would take the Wayland platform here when its plugin is installed.
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                         environment.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland";
    if (wayland)
        xcb.note = QStringLiteral("Wayland session: running on xcb through XWayland");
    return xcb;
}

} // namespace scrivio
