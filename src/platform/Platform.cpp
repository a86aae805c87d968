#include "platform/Platform.h"

#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Platform.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace scrivio {

namespace {

std::unique_ptr<Platform>& current()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}

// The services hold socket notifiers and X connections: they go before the application object does,
// not at static destruction.
void dropAtExit()
{
    static bool registered = false;
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine([] { current().reset(); });
}

std::unique_ptr<Platform> makePlatform()
{
    if (QGuiApplication::platformName() == u"xcb" && qEnvironmentVariable("SCRIVIO_PLATFORM") != u"fake")
        return std::make_unique<X11Platform>();
    return std::make_unique<FakePlatform>();
}

} // namespace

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
