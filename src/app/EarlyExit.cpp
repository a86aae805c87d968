/*
 * Installs a message handler that watches Qt's warnings for a broken X connection, and an atexit
 * hook that, while armed, logs the cause, unlinks the instance socket and ends the process with
 * _exit(1). The static flag registers the hook once even when install() runs again; disarm() makes
 * a normal return from main pass through it untouched.
 */
#include "app/EarlyExit.h"

#include "core/Log.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace scrivio::EarlyExit {

namespace {

QByteArray g_socketPath;
std::atomic<bool> g_armed = false;
std::atomic<bool> g_displayLost = false;
QtMessageHandler g_previousHandler = nullptr;

// Qt says why it is about to exit only in a warning.
void noticeDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("X11 connection broke")))
        g_displayLost = true;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

void exitEarly()
{
    // exchange makes the hook act at most once per arming, and not at all after disarm().
    if (!g_armed.exchange(false))
        return;
    Log::info(g_displayLost ? QStringLiteral("the connection to the X server broke: exiting")
                            : QStringLiteral("exit requested before the event loop ended: exiting"));
    if (!g_socketPath.isEmpty())
        ::unlink(g_socketPath.constData());
    // _exit does not flush stdio buffers, so they are flushed by hand first.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

void install(const QString& socketPath)
{
    g_socketPath = QFile::encodeName(socketPath);
    g_previousHandler = qInstallMessageHandler(noticeDisplayLoss);
    static const bool registered = std::atexit(exitEarly) == 0;
    Q_UNUSED(registered);
    g_armed = true;
}

void disarm()
{
    g_armed = false;
}

} // namespace scrivio::EarlyExit
