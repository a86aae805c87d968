// A stored shortcut is JSON the user or another program may have written. Whatever the bytes, the
// read never crashes; bytes that are not a JSON object count as removed, never as the default or
// another key; a combination read back is stored and read again unchanged; the bytes survive the
// settings file byte for byte; and no other action's shortcut changes.

#include "FuzzSupport.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdint>

namespace scrivio {
namespace {

quint64 g_run = 0;

const KeyCombo kChosen{46, 0x1800};

[[noreturn]] void broken(const QString& rule, const QByteArray& input)
{
    fuzz::fail("hot-key JSON", rule,
               QStringLiteral("stored bytes (percent-encoded): ") +
                   QString::fromLatin1(input.left(512).toPercentEncoding()));
}

void checkOthers(const QByteArray& input)
{
    if (HotKeyStore::combo(HotKeyAction::annotate) != kChosen || HotKeyStore::combo(HotKeyAction::timer) ||
        HotKeyStore::combo(HotKeyAction::highlight) != HotKeyActions::defaultCombo(HotKeyAction::highlight))
        broken(QStringLiteral("no bad input changes a stored value"), input);
}

} // namespace
} // namespace scrivio

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scrivio::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace scrivio;
    const QByteArray input = fuzz::bytes(data, size);
    // A fresh path for every input: QSettings caches by path what it read.
    const QString dir = fuzz::configDir() + QStringLiteral("/run-%1").arg(g_run++);
    Prefs::useConfigDir(dir);
    Prefs::registerDefaults();
    HotKeyStore::set(kChosen, HotKeyAction::annotate);
    HotKeyStore::set(std::nullopt, HotKeyAction::timer);

    Prefs::setData(hotKeyPrefsKey(HotKeyAction::zoom), input);
    const std::optional<KeyCombo> read = HotKeyStore::combo(HotKeyAction::zoom);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    if (read && (error.error != QJsonParseError::NoError || !document.isObject()))
        broken(QStringLiteral("bytes that are no JSON object bind no key"), input);
    checkOthers(input);
    if (read) {
        HotKeyStore::set(*read, HotKeyAction::spotlight);
        if (HotKeyStore::combo(HotKeyAction::spotlight) != read)
            broken(QStringLiteral("a combination read back is stored and read again unchanged"), input);
    }

    // Read again from another path: QSettings caches by path what it wrote.
    Prefs::flush();
    const QString again = fuzz::configDir() + QStringLiteral("/run-%1").arg(g_run++);
    QDir().mkpath(again + QStringLiteral("/Scrivio"));
    if (!QFile::copy(Prefs::storePath(), again + QStringLiteral("/Scrivio/Scrivio.conf")))
        fuzz::fail("hot-key JSON", QStringLiteral("setup"), QStringLiteral("cannot copy to ") + again);
    Prefs::useConfigDir(again);
    if (Prefs::dataFor(hotKeyPrefsKey(HotKeyAction::zoom)) != (input.isEmpty() ? QByteArray("") : input))
        broken(QStringLiteral("the stored bytes survive the settings file"), input);
    if (HotKeyStore::combo(HotKeyAction::zoom) != read)
        broken(QStringLiteral("the file gives back the same combination"), input);
    checkOthers(input);

    Prefs::useConfigDir(fuzz::configDir());
    QDir(dir).removeRecursively();
    QDir(again).removeRecursively();
    fuzz::settle();
    return 0;
}
