#pragma once

#include <QString>

namespace scrivio::Log {

// The one logging call. Lines go to standard error; when QUELVIX_STDOUT is set (to anything, also
// empty) each line is also printed to standard output as "[Quelvix] " + message, which is what the
// end-to-end tests read.
void info(const QString& message);

} // namespace scrivio::Log
