#pragma once

#include <QString>

namespace scrivio::EarlyExit {

// Qt's XCB plugin calls exit(1) when the connection to the X server breaks (the server was killed
// or crashed), far from main's return. Such an exit would leave the instance socket behind, say
// nothing in the log, and run the static destructors while other threads still work, which can
// crash. Once installed, an exit before main returns logs why, removes the socket and ends the
// process at once with status 1.
void install(const QString& socketPath);
// Main is returning: the orderly path cleans up by itself.
void disarm();

} // namespace scrivio::EarlyExit
