/*
 * Prints each message as a UTF-8 line on standard error; when the variable is set, it also prints
 * it on standard output and flushes.
 */
#include "core/Log.h"

#include <QByteArray>

#include <cstdio>

namespace scrivio::Log {

void info(const QString& message)
{
    const QByteArray line = message.toUtf8();
    std::fprintf(stderr, "scrivio: %s\n", line.constData());
    if (qEnvironmentVariableIsSet("QUELVIX_STDOUT")) {
        std::fprintf(stdout, "[Quelvix] %s\n", line.constData());
        std::fflush(stdout);
    }
}

} // namespace scrivio::Log
