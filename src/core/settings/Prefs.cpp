/*
 * Keeps the program's settings in two layers: a SettingsFile on disk, opened on first use by the
 * shared Store, and a hash of typed defaults built from kDefaults. Every typed read goes through
 * lookup, which tries the stored value with a tolerant reader for the wanted kind, then the
 * registered default, then the kind's zero. Every write goes through Store::written, which signals
 * changed at once and queues one sync of the file per event-loop turn, or signals notSaved while
 * the file is held back. registerDefaults copies the predecessor's settings once and then installs
 * the defaults.
 */
#include "core/settings/Prefs.h"

#include "core/Color.h"
#include "core/Log.h"
#include "core/hotkeys/HotKeyAction.h"
#include "core/settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <utility>

namespace scrivio::Prefs {

namespace {

using enum Kind;

// Rows must stay in Pref order: key() indexes this array by the enum value, so a row out of place
// hands a setting another's key.
const Registered kDefaults[] = {
    {Pref::showMenuBarIcon, u"showMenuBarIcon", Bool, u"true"},
    {Pref::showDockIcon, u"showDockIcon", Bool, u"false"},
    {Pref::launchAtLogin, u"launchAtLogin", Bool, u"false"},
    {Pref::highlightAtLaunch, u"highlightAtLaunch", Bool, u"false"},
    {Pref::screenshotFolder, u"screenshotFolder", String, u""},
    {Pref::screenshotToClipboard, u"screenshotToClipboard", Bool, u"true"},
    {Pref::showToasts, u"showToasts", Bool, u"true"},
    {Pref::favColors, u"favColors", String, u"#FF3B30,#FFCC00,#34C759,#0A84FF,#BF5AF2"},
    {Pref::annotateCurrentColor, u"annotateCurrentColor", String, u"#FF3B30"},
    {Pref::annotateLineWeight, u"annotateLineWeight", Int, u"4"},
    {Pref::annotateTextSize, u"annotateTextSize", Int, u"28"},
    {Pref::annotateTextFont, u"annotateTextFont", String, u""},
    {Pref::annotateAutoErase, u"annotateAutoErase", Bool, u"false"},
    {Pref::annotateAutoEraseDelay, u"annotateAutoEraseDelay", Double, u"3.0"},
    {Pref::annotateKeepSession, u"annotateKeepSession", Bool, u"false"},
    {Pref::annotateToolIndicator, u"annotateToolIndicator", Bool, u"true"},
    {Pref::annotateShowControls, u"annotateShowControls", Bool, u"true"},
    {Pref::annotateInteractiveMode, u"annotateInteractiveMode", Bool, u"true"},
    {Pref::annotateInteractiveKey, u"annotateInteractiveKey", String, u"fn"},
    {Pref::annotateWhiteboardColor, u"annotateWhiteboardColor", String, u"#FFFFFF"},
    {Pref::annotateBlackboardColor, u"annotateBlackboardColor", String, u"#1C1C1E"},
    {Pref::annotateLaserColor, u"annotateLaserColor", String, u"#FF2D55"},
    {Pref::annotateLaserFade, u"annotateLaserFade", Double, u"0.8"},
    {Pref::annotateDashed, u"annotateDashed", Bool, u"false"},
    {Pref::annotateShadow, u"annotateShadow", Bool, u"true"},
    {Pref::annotateTextStyle, u"annotateTextStyle", String, u"outline"},
    {Pref::annotateTextDesign, u"annotateTextDesign", String, u"system"},
    {Pref::annotateTextBold, u"annotateTextBold", Bool, u"true"},
    {Pref::annotateToolbarPosition, u"annotateToolbarPosition", String, u"bottom"},
    {Pref::annotateToolbarAutoCollapse, u"annotateToolbarAutoCollapse", Bool, u"true"},
    {Pref::annotateDefaultTool, u"annotateDefaultTool", String, u"lastUsed"},
    {Pref::hlShape, u"hlShape", String, u"circle"},
    {Pref::hlSize, u"hlSize", Double, u"60.0"},
    {Pref::hlColor, u"hlColor", String, u"#FFD60A"},
    {Pref::hlOpacity, u"hlOpacity", Double, u"0.35"},
    {Pref::hlBorder, u"hlBorder", Bool, u"true"},
    {Pref::hlBorderStyle, u"hlBorderStyle", String, u"solid"},
    {Pref::hlGlow, u"hlGlow", Bool, u"true"},
    {Pref::hlClickAnim, u"hlClickAnim", String, u"ripple"},
    {Pref::hlLeftClickColor, u"hlLeftClickColor", String, u"#0A84FF"},
    {Pref::hlRightClickColor, u"hlRightClickColor", String, u"#FF453A"},
    {Pref::hlOnlyOnClick, u"hlOnlyOnClick", Bool, u"false"},
    {Pref::hlHideInactive, u"hlHideInactive", Bool, u"false"},
    {Pref::spShape, u"spShape", String, u"circle"},
    {Pref::spSize, u"spSize", Double, u"220.0"},
    {Pref::spOpacity, u"spOpacity", Double, u"0.65"},
    {Pref::zmLevel, u"zmLevel", Double, u"2.0"},
    {Pref::zmSize, u"zmSize", Double, u"280.0"},
    {Pref::zmShape, u"zmShape", String, u"circle"},
    {Pref::zmBorderColor, u"zmBorderColor", String, u"#FFFFFF"},
    {Pref::zmDim, u"zmDim", Bool, u"false"},
    {Pref::ksMode, u"ksMode", String, u"shortcutsOnly"},
    {Pref::ksPosition, u"ksPosition", String, u"bottomCenter"},
    {Pref::ksFontSize, u"ksFontSize", Double, u"24.0"},
    {Pref::ksDuration, u"ksDuration", Double, u"1.6"},
    {Pref::timerCountdownMinutes, u"timerCountdownMinutes", Int, u"0"},
    {Pref::timerMode, u"timerMode", String, u"stopwatch"},
};
// Checks only the count against the 57 Pref values, not their order; a new Pref needs a row here
// and this number raised.
static_assert(std::size(kDefaults) == 57);

// Not a registered setting, so it reads false until migrateFromNorbello stores it.
const QString kMigratedKey = QStringLiteral("migratedFromNorbello");
// Keys with this prefix are never copied from the predecessor.
const QString kWindowFramePrefix = QStringLiteral("NSWindow Frame");
// Same text as the favColors default row; favPieces falls back to it.
const QString kFavDefaults = QStringLiteral("#FF3B30,#FFCC00,#34C759,#0A84FF,#BF5AF2");

// The INI format keeps no types: everything the file holds comes back as text (or, for a
// hand-written line with commas, a list of texts). These read such a value as the kind asked for.
std::optional<bool> readBool(const QVariant& v)
{
    // Accepts true/yes/false/no in any case and spacing, and any finite number as nonzero-is-true;
    // e.g. " 0.0 " reads false, "2" reads true, and "maybe" gives nothing so the caller falls
    // back.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == u"true" || s == u"yes")
        return true;
    if (s == u"false" || s == u"no")
        return false;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d != 0;
    return std::nullopt;
}

std::optional<double> readDouble(const QVariant& v)
{
    // Text is tried as a number first and only then as a bool word, so "yes" reads 1.0; infinite
    // or NaN text is refused.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    if (const auto b = readBool(v))
        return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<qint64> readInt(const QVariant& v)
{
    // Whole-number text first; otherwise a double below 9e18 in magnitude is truncated toward
    // zero, e.g. "3.9" gives 3 and "true" gives 1, and larger values are refused so the cast stays
    // inside qint64.
    bool ok = false;
    const qint64 i = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return i;
    const auto d = readDouble(v);
    if (d && std::abs(*d) < 9.0e18)
        return static_cast<qint64>(*d);
    return std::nullopt;
}

std::optional<QString> readString(const QVariant& v)
{
    // A hand-written line with commas comes back as a list; joining it with commas makes one text
    // again, as favColors expects.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    if (v.canConvert<QString>())
        return v.toString();
    return std::nullopt;
}

QVariant typedDefault(const Registered& row)
{
    // Gives each default the QVariant type of its kind, so the registration layer holds real bools
    // and numbers; a Bool default is true only for the exact text "true".
    const QString text = QString::fromUtf16(row.value);
    switch (row.kind) {
    case Bool:
        return text == u"true";
    case Int:
        return text.toLongLong();
    case Double:
        return text.toDouble();
    case String:
        return text;
    }
    return {};
}

QString defaultConfigDir()
{
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + u"/.config";
}

// The one shared state: the folder, the file once opened, the registered defaults, and whether a
// flush is already queued.
struct Store {
    QString configDir = defaultConfigDir();
    std::unique_ptr<SettingsFile> persistent;
    QHash<QString, QVariant> registration;
    bool flushQueued = false;

    SettingsFile& settings()
    {
        // The file is opened on first use, so useConfigDir can change the folder before anything
        // is read; a held-back file is logged once, at opening.
        if (!persistent) {
            persistent = std::make_unique<SettingsFile>(storePathIn(configDir));
            if (const QString problem = persistent->heldBack(); !problem.isEmpty())
                logHeldBack(problem);
        }
        return *persistent;
    }

    void logHeldBack(const QString& problem) const
    {
        Log::info(u"settings: " + persistent->fileName() + QLatin1Char(' ') + problem +
                  u"; what can be read is used, the rest is the defaults, and changes are kept in memory until "
                  u"the file is repaired or removed");
    }

    static QString storePathIn(const QString& dir) { return dir + u"/Scrivio/Scrivio.conf"; }

    // Reads see a write at once; the file follows once per turn of the event loop, so that a burst of
    // writes (a wheel turning, a rainbow stroke) costs one write of the file. Without an event loop
    // the file is written at once.
    void written(const QString& key)
    {
        // Expects persistent to exist: every caller writes through settings() first. std::exchange
        // sets flushQueued and yields its old value, so only the first write of a burst queues a
        // flush.
        if (!persistent->heldBack().isEmpty()) {
            Q_EMIT notifier()->notSaved();
        } else if (!QCoreApplication::instance()) {
            flush();
        } else if (!std::exchange(flushQueued, true)) {
            QMetaObject::invokeMethod(
                notifier(), [this] { flush(); }, Qt::QueuedConnection);
        }
        // Emitted after the value is in SettingsFile, so a listener reading the key sees the new
        // value even before the file is synced.
        Q_EMIT notifier()->changed(key);
    }

    void flush()
    {
        // Cleared before the early return, so the next write can queue a new flush either way.
        flushQueued = false;
        // Nothing is opened just to flush, and a held-back file is not synced.
        if (!persistent || !persistent->heldBack().isEmpty())
            return;
        // A failed sync is logged with the problem the file reports and answered with notSaved.
        if (!persistent->sync()) {
            logHeldBack(persistent->heldBack());
            Q_EMIT notifier()->notSaved();
        }
    }
};

Store& store()
{
    static Store instance;
    return instance;
}

// The persistent value if it reads as the kind, else the registered one if that does, else nothing.
template <typename T, typename Read> std::optional<T> lookup(const QString& key, Read read)
{
    Store& s = store();
    const QVariant stored = s.settings().value(key);
    // A stored value that does not read as T is passed over, not erased; e.g. hlSize stored as
    // "big" reads 60.0 from the registration. A key in neither layer gives nothing.
    if (stored.isValid())
        if (auto v = read(stored))
            return v;
    const auto registered = s.registration.constFind(key);
    if (registered != s.registration.cend())
        return read(*registered);
    return std::nullopt;
}

void migrateFromNorbello()
{
    // The marker is written before any copying, so a launch with no predecessor file also records
    // that the copy was tried.
    if (boolFor(kMigratedKey))
        return;
    setBool(kMigratedKey, true);

    const QString path = predecessorStorePath();
    if (!QFileInfo::exists(path))
        return;
    QSettings predecessor(path, QSettings::IniFormat);
    SettingsFile& ours = store().settings();
    int copied = 0;
    // Values already in our file win, so a setting changed here is never replaced by the
    // predecessor's.
    for (const QString& key : predecessor.allKeys()) {
        if (key.startsWith(kWindowFramePrefix) || ours.contains(key))
            continue;
        ours.setValue(key, predecessor.value(key));
        ++copied;
    }
    if (copied > 0) {
        Log::info(QStringLiteral("copied %1 settings from the previous version").arg(copied));
        // One notification with an empty key covers every copied value.
        store().written(QString());
    }
}

} // namespace

std::span<const Registered> registeredDefaults()
{
    return kDefaults;
}

QString key(Pref pref)
{
    // Relies on kDefaults being in Pref order; e.g. Pref::ksMode, index 51, must be row 51.
    return QString::fromUtf16(kDefaults[static_cast<int>(pref)].key);
}

void registerDefaults()
{
    migrateFromNorbello();
    QHash<QString, QVariant> registration;
    for (const Registered& row : kDefaults)
        registration.insert(QString::fromUtf16(row.key), typedDefault(row));
    // Replaced whole, so registering again after resetAll gives a fresh set of defaults.
    store().registration = std::move(registration);
}

void resetAll()
{
    SettingsFile& s = store().settings();
    // The copy from the predecessor has been made: a reset must not bring its values back in place of
    // the defaults.
    const bool migrated = s.contains(kMigratedKey);
    // Empties the persistent layer only; the registration hash stays as it is.
    s.clear();
    if (migrated)
        s.setValue(kMigratedKey, true);
    for (const auto& action : enumCases<HotKeyAction>())
        s.remove(hotKeyPrefsKey(action.value));
    store().written(QString());
}

bool boolFor(const QString& key)
{
    // Each reader falls back to its kind's zero when neither layer reads: false, 0, 0.0 or a null
    // string.
    return lookup<bool>(key, readBool).value_or(false);
}
qint64 intFor(const QString& key)
{
    return lookup<qint64>(key, readInt).value_or(0);
}
double doubleFor(const QString& key)
{
    return lookup<double>(key, readDouble).value_or(0.0);
}
QString stringFor(const QString& key)
{
    return lookup<QString>(key, readString).value_or(QString());
}

QByteArray dataFor(const QString& key)
{
    // Reads the persistent layer only, with no registered default; a value stored as text comes
    // back as its UTF-8 bytes.
    const QVariant stored = store().settings().value(key);
    if (!stored.isValid())
        return {};
    if (stored.typeId() == QMetaType::QByteArray) {
        QByteArray data = stored.toByteArray();
        if (data.isNull())
            data = QByteArray(""); // present but empty stays distinguishable from absent
        return data;
    }
    return stored.toString().toUtf8();
}

std::optional<QVariant> objectFor(const QString& key)
{
    // Returns the value untyped, stored first and registered second, with no reader applied, so a
    // broken stored value comes back as it is.
    Store& s = store();
    const QVariant stored = s.settings().value(key);
    if (stored.isValid())
        return stored;
    const auto registered = s.registration.constFind(key);
    if (registered != s.registration.cend())
        return *registered;
    return std::nullopt;
}

bool isStored(const QString& key)
{
    return store().settings().contains(key);
}

void setBool(const QString& key, bool value)
{
    // Each setter writes through SettingsFile and then calls written, which signals and schedules
    // the file write.
    store().settings().setValue(key, value);
    store().written(key);
}

void setInt(const QString& key, qint64 value)
{
    store().settings().setValue(key, value);
    store().written(key);
}

void setDouble(const QString& key, double value)
{
    store().settings().setValue(key, value);
    store().written(key);
}

void setString(const QString& key, const QString& value)
{
    store().settings().setValue(key, value);
    store().written(key);
}

void setData(const QString& key, const QByteArray& value)
{
    store().settings().setValue(key, value);
    store().written(key);
}

void remove(const QString& key)
{
    // After removal the registered default answers the next read.
    store().settings().remove(key);
    store().written(key);
}

namespace {

QStringList favPieces()
{
    // Empty pieces are dropped before counting; e.g. "#FF0000,,#00FF00" counts two, so the whole
    // defaults list is used.
    QStringList pieces = stringFor(Pref::favColors).split(u',', Qt::SkipEmptyParts);
    if (pieces.size() != 5)
        pieces = kFavDefaults.split(u',');
    return pieces;
}

} // namespace

QList<QColor> favColors()
{
    QList<QColor> colors;
    for (const QString& piece : favPieces())
        colors.append(hex(piece));
    return colors;
}

void setFavColor(int index, const QColor& color)
{
    QStringList pieces = favPieces();
    // An out-of-range index changes nothing; when the stored list was not five pieces, setting one
    // colour writes the defaults with that one replaced.
    if (index < 0 || index >= pieces.size())
        return;
    pieces[index] = hexString(color);
    setString(Pref::favColors, pieces.join(u','));
}

PrefsNotifier* notifier()
{
    // Allocated on first call and never deleted here; queued flushes are posted to this object.
    static PrefsNotifier* instance = new PrefsNotifier;
    return instance;
}

void flush()
{
    store().flush();
}

QHash<QString, QVariant> storedValues()
{
    SettingsFile& s = store().settings();
    QHash<QString, QVariant> values;
    // Only the persistent layer; registered defaults are not included.
    const QStringList keys = s.allKeys();
    for (const QString& key : keys)
        values.insert(key, s.value(key));
    return values;
}

void restoreStored(const QHash<QString, QVariant>& values)
{
    SettingsFile& s = store().settings();
    const QStringList keys = s.allKeys();
    // Keys stored since the snapshot go first, then only values that differ are set back, and one
    // empty-key change is signalled.
    for (const QString& key : keys)
        if (!values.contains(key))
            s.remove(key);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        if (s.value(value.key()) != value.value())
            s.setValue(value.key(), value.value());
    store().written(QString());
}

void useConfigDir(const QString& dir)
{
    Store& s = store();
    // Pending writes are synced to the old folder before the file is closed; the next access opens
    // the file in the new folder, and reads see no defaults until registerDefaults runs again.
    s.flush();
    s.persistent.reset();
    s.registration.clear();
    s.configDir = dir;
}

QString storePath()
{
    return Store::storePathIn(store().configDir);
}
QString predecessorStorePath()
{
    return store().configDir + u"/Norbello/Norbello.conf";
}

} // namespace scrivio::Prefs
