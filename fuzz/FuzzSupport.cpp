#include "FuzzSupport.h"

#include "core/settings/Prefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace scrivio::fuzz {

namespace {

std::FILE* g_report = stderr;

// Settings are written with a sync to the disk; in memory (tmpfs) that costs nothing, and the
// targets write settings with every input.
QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/scrivio-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/scrivio-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void startApplication()
{
    if (const int fd = dup(STDERR_FILENO); fd >= 0)
        if (std::FILE* copy = fdopen(fd, "w"))
            g_report = copy;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fuzzer's own options stay out of Qt's argument parsing.
    static int argc = 1;
    static char name[] = "scrivio-fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    if (!folder().isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder for the settings\n");
        std::abort();
    }
    Prefs::useConfigDir(folder().path());
    Prefs::registerDefaults();
    Prefs::flush();
}

QString configDir()
{
    return folder().path();
}

void settle()
{
    QCoreApplication::sendPostedEvents();
}

void report(const QString& line)
{
    std::fprintf(g_report, "%s\n", qUtf8Printable(line));
    std::fflush(g_report);
}

void fail(const char* target, const QString& rule, const QString& detail)
{
    report(QStringLiteral("\n%1: broken rule: %2\n%3").arg(QLatin1String(target), rule, detail));
    std::abort();
}

} // namespace scrivio::fuzz
