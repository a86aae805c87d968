#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a GUI application on the offscreen platform (text measurement and
// colours need one) and a settings store in a private folder, so that no run touches the user's.
namespace scrivio::fuzz {

// Once per process, from LLVMFuzzerInitialize.
void startApplication();
// The private folder the settings store uses.
QString configDir();
// Runs what the event loop would run between two inputs: queued slots and settings writes.
void settle();
// A line on the standard error the process started with: run with -close_fd_mask=2, the fuzzer
// closes the one the program's log writes to, and this still reaches the terminal.
void report(const QString& line);
// Stops the process with a message that names the broken rule; the fuzzer keeps the input.
[[noreturn]] void fail(const char* target, const QString& rule, const QString& detail);

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace scrivio::fuzz
