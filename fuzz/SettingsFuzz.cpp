// The settings file as a user, another program or a broken disk may leave it: the values the
// program stored, followed by arbitrary bytes. The program's own reader takes it from a temporary
// file. Every registered setting is read as every kind; nothing crashes; a setting the file does
// not hold answers its default; and a value stored before the bad bytes reads the same, before and
// after the program writes the file again, unless the bad bytes name its key.

#include "FuzzSupport.h"
#include "core/annotate/AnnotateState.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>

namespace scrivio {
namespace {

struct Stored {
    QString key;
    QVariant value; // as objectFor() reads it back
};

QByteArray g_stored;
QList<Stored> g_values;
quint64 g_run = 0;

[[noreturn]] void broken(const QString& rule, const QString& detail, const QByteArray& input)
{
    fuzz::fail("settings", rule,
               detail + QStringLiteral("\nappended bytes (percent-encoded): ") +
                   QString::fromLatin1(input.left(512).toPercentEncoding()));
}

QString folderFor(quint64 run)
{
    // A fresh path for every input: QSettings caches what it read by path.
    return fuzz::configDir() + QStringLiteral("/run-%1").arg(run);
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Values of every kind, some in forms the INI format must quote or escape.
void storeValues()
{
    const QString dir = folderFor(0);
    Prefs::useConfigDir(dir);
    Prefs::registerDefaults();
    Prefs::setInt(Pref::annotateLineWeight, 17);
    Prefs::setDouble(Pref::hlSize, 42.5);
    Prefs::setBool(Pref::zmDim, true);
    Prefs::setString(Pref::annotateCurrentColor, QStringLiteral("#12AB34"));
    Prefs::setString(Pref::screenshotFolder, QStringLiteral("/tmp/a b,c;d=e\"f\\g\u00e9"));
    Prefs::setFavColor(2, QColor(1, 2, 3));
    HotKeyStore::set(KeyCombo{17, 0x1800}, HotKeyAction::timer);
    HotKeyStore::set(std::nullopt, HotKeyAction::zoom);
    Prefs::flush();
    QFile file(Prefs::storePath());
    if (!file.open(QIODevice::ReadOnly))
        fuzz::fail("settings", QStringLiteral("setup"), QStringLiteral("cannot read ") + Prefs::storePath());
    g_stored = file.readAll();
    // Read back from another path, as text: what the program wrote is still cached by its own path.
    const QString copy = folderFor(1);
    if (!writeFile(copy + QStringLiteral("/Scrivio/Scrivio.conf"), g_stored))
        fuzz::fail("settings", QStringLiteral("setup"), QStringLiteral("cannot write in ") + copy);
    Prefs::useConfigDir(copy);
    for (const QString& key : Prefs::storedValues().keys())
        g_values.append({key, *Prefs::objectFor(key)});
    Prefs::useConfigDir(fuzz::configDir());
    QDir(dir).removeRecursively();
    QDir(copy).removeRecursively();
}

// Every registered setting read as every kind.
void readEverything(const QByteArray& input)
{
    for (const Prefs::Registered& row : Prefs::registeredDefaults()) {
        const QString key = QString::fromUtf16(row.key);
        Prefs::boolFor(key);
        const qint64 integer = Prefs::intFor(key);
        const double number = Prefs::doubleFor(key);
        const QString text = Prefs::stringFor(key);
        Prefs::dataFor(key);
        if (!std::isfinite(number))
            broken(QStringLiteral("a number read is finite"), key, input);
        if (!Prefs::isStored(key)) {
            const QString fallback = QString::fromUtf16(row.value);
            const bool same = row.kind == Prefs::Kind::String   ? text == fallback
                              : row.kind == Prefs::Kind::Int    ? integer == fallback.toLongLong()
                              : row.kind == Prefs::Kind::Double ? number == fallback.toDouble()
                                                                : Prefs::boolFor(key) == (fallback == u"true");
            if (!same)
                broken(QStringLiteral("a setting the file does not hold answers its default"), key, input);
        }
    }
    if (Prefs::favColors().size() != 5)
        broken(QStringLiteral("there are five favourite colours"), QString(), input);
    for (const auto& action : enumCases<HotKeyAction>())
        if (!Prefs::isStored(hotKeyPrefsKey(action.value)) &&
            HotKeyStore::combo(action.value) != HotKeyActions::defaultCombo(action.value))
            broken(QStringLiteral("a shortcut the file does not hold is the default"), rawValue(action.value), input);
    AnnotateState state;
    if (!(state.width() >= 1) || !(state.textSize() >= 10))
        broken(QStringLiteral("the tool state reads usable sizes"), QString(), input);
}

void checkStored(const QByteArray& input, const char* when)
{
    const QString text = QString::fromLatin1(input).toLower();
    // Bad bytes that name a key may give it a new value; escapes in keys could spell any name.
    const bool mayName = input.contains('%') || input.contains('\\');
    for (const Stored& stored : std::as_const(g_values)) {
        if (mayName || text.contains(stored.key.toLower()))
            continue;
        const std::optional<QVariant> now = Prefs::objectFor(stored.key);
        if (!now || *now != stored.value)
            broken(QStringLiteral("no bad input changes a stored value"),
                   QStringLiteral("%1 %2: %3 became %4")
                       .arg(QLatin1String(when), stored.key, stored.value.toString(),
                            now ? now->toString() : QStringLiteral("(absent)")),
                   input);
    }
}

} // namespace
} // namespace scrivio

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scrivio::fuzz::startApplication();
    scrivio::storeValues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace scrivio;
    const QByteArray input = fuzz::bytes(data, size);
    const QString dir = folderFor(2 + g_run++);
    if (!writeFile(dir + QStringLiteral("/Scrivio/Scrivio.conf"), g_stored + '\n' + input))
        fuzz::fail("settings", QStringLiteral("setup"), QStringLiteral("cannot write in ") + dir);

    Prefs::useConfigDir(dir);
    Prefs::registerDefaults();
    readEverything(input);
    checkStored(input, "read");

    // The program writes a setting of its own, and what it wrote is read again from another path.
    Prefs::setInt(QStringLiteral("fuzzWrite"), 5);
    Prefs::flush();
    QFile written(Prefs::storePath());
    const QString again = folderFor(2 + g_run++);
    if (!written.open(QIODevice::ReadOnly) ||
        !writeFile(again + QStringLiteral("/Scrivio/Scrivio.conf"), written.readAll()))
        fuzz::fail("settings", QStringLiteral("setup"), QStringLiteral("cannot copy to ") + again);
    Prefs::useConfigDir(again);
    Prefs::registerDefaults();
    readEverything(input);
    checkStored(input, "after a write");
    QDir(again).removeRecursively();

    Prefs::useConfigDir(fuzz::configDir());
    QDir(dir).removeRecursively();
    fuzz::settle();
    return 0;
}
