/*
 * Chooses and owns the process's single Platform. instance() builds it on first use from Qt's
 * platform name and SCRIVIO_PLATFORM, and setInstance replaces it. Both register a Qt post
 * routine, so the instance is destroyed while the application object is shut down. kindFor holds
 * the choice apart from construction.
 */
#include "platform/Platform.h"

#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Platform.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace scrivio {

namespace {

std::unique_ptr<Platform>& current()
{
    // A function-local static, so the slot exists on the first call whatever the order of static
    // initialization.
    static std::unique_ptr<Platform> platform;
    return platform;
}

// The services hold socket notifiers and X connections: they go before the application object does,
// not at static destruction.
void dropAtExit()
{
    static bool registered = false;
    // Registration waits for an application object, since post routines run at its destruction. A
    // later instance() or setInstance call registers then, and only once.
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine([] { current().reset(); });
}

std::unique_ptr<Platform> makePlatform()
{
    const QString qtPlatform = QGuiApplication::platformName();
    // An explicit fake request wins over the Qt platform that is actually running.
    switch (Platform::kindFor(qtPlatform, qEnvironmentVariable("SCRIVIO_PLATFORM"))) {
    case Platform::Kind::x11:
        return std::make_unique<X11Platform>();
    case Platform::Kind::fake:
        return std::make_unique<FakePlatform>();
    case Platform::Kind::unsupported:
        break;
    }
    // Shortcuts would never fire and captures would come back black while everything reported success.
    qFatal("scrivio: no window-system services for the Qt platform \"%s\"; Scrivio runs on xcb",
           qPrintable(qtPlatform));
}

} // namespace

Platform::Kind Platform::kindFor(QStringView qtPlatform, QStringView requested)
{
    if (requested == u"fake")
        return Kind::fake;
    // indexOf gives -1 without a colon and left(-1) keeps the whole name, so both "xcb" and
    // "xcb:opts" give X11.
    const QStringView name = qtPlatform.left(qtPlatform.indexOf(u':'));
    if (name == u"xcb")
        return Kind::x11;
    if (name == u"offscreen")
        return Kind::fake;
    return Kind::unsupported;
}

QString Platform::x11Unreachable()
{
    return X11Platform::unreachable();
}

Platform& Platform::instance()
{
    std::unique_ptr<Platform>& platform = current();
    if (!platform) {
        platform = makePlatform();
        dropAtExit();
    }
    return *platform;
}

void Platform::setInstance(std::unique_ptr<Platform> platform)
{
    current() = std::move(platform);
    dropAtExit();
}

} // namespace scrivio
