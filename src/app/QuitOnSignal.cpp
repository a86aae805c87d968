/*
 * Turns the termination signals into QCoreApplication::quit on the main thread through a socket
 * pair: the handler writes the signal number to one end and a socket notifier reads it from the
 * other. The destructor restores default handling and closes both ends.
 */
#include "app/QuitOnSignal.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace scrivio {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    // The three handled signal numbers fit in one byte, which the reader logs back.
    const char byte = static_cast<char>(number);
    // Only async-signal-safe calls here.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        Log::info(QStringLiteral("signals: no socket pair; SIGTERM ends the program without saving"));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        if (::read(g_pipe[1], &byte, 1) == 1)
            Log::info(QStringLiteral("signal %1: quitting").arg(int(byte)));
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    // Default handlers go back first so that no signal arriving during teardown writes to a closed
    // end.
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace scrivio
