#include "app/CommandLine.h"
#include "app/RunningInstance.h"

#include <QByteArray>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

// The command that users and URL handlers run. When a Scrivio already runs for this user, it hands
// the URLs over (or asks for a reopen) and exits: that takes only Qt Core, a few milliseconds, where
// loading the GUI libraries alone takes tens. Otherwise it becomes the program in the same process,
// which keeps its process id.

namespace {

QByteArray directoryOfThisProgram()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const QByteArray executable(path, length);
    return executable.left(executable.lastIndexOf('/') + 1);
}

// Beside the launcher in the build tree; in its folder of the installed tree.
QByteArray programPath()
{
    const QByteArray directory = directoryOfThisProgram();
    for (const char* relative : {"scrivio-app", SCRIVIO_APP_FROM_BINDIR}) {
        const QByteArray candidate = directory + relative;
        if (access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    scrivio::CommandLine commandLine;
    // Help, the version and mistakes are answered here: they need neither a display nor the program.
    if (const scrivio::CommandLine::Verdict verdict = commandLine.read(scrivio::CommandLine::argumentsOf(argc, argv));
        verdict != scrivio::CommandLine::Verdict::run)
        return commandLine.answer(verdict);
    if (!commandLine.runsAlone()) {
        if (const std::optional<bool> handed = scrivio::RunningInstance::handOver(commandLine.urls()))
            return *handed ? 0 : 1;
    }
    const QByteArray program = programPath();
    if (program.isEmpty()) {
        std::fprintf(stderr, "scrivio: cannot start: the program scrivio-app is not installed beside %s\n", argv[0]);
        return 1;
    }
    execv(program.constData(), argv);
    std::fprintf(stderr, "scrivio: cannot start %s: %s\n", program.constData(), std::strerror(errno));
    return 1;
}
