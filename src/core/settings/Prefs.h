#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

namespace scrivio {

// The registered settings, in registration order. Each has one row in the defaults table (Prefs.cpp),
// which gives its key, kind and default.
enum class Pref {
    showMenuBarIcon,
    showDockIcon,
    launchAtLogin,
    highlightAtLaunch,
    screenshotFolder,
    screenshotToClipboard,
    showToasts,
    favColors,
    annotateCurrentColor,
    annotateLineWeight,
    annotateTextSize,
    annotateTextFont,
    annotateAutoErase,
    annotateAutoEraseDelay,
    annotateKeepSession,
    annotateToolIndicator,
    annotateShowControls,
    annotateInteractiveMode,
    annotateInteractiveKey,
    annotateWhiteboardColor,
    annotateBlackboardColor,
    annotateLaserColor,
    annotateLaserFade,
    annotateDashed,
    annotateShadow,
    annotateTextStyle,
    annotateTextDesign,
    annotateTextBold,
    annotateToolbarPosition,
    annotateToolbarAutoCollapse,
    annotateDefaultTool,
    hlShape,
    hlSize,
    hlColor,
    hlOpacity,
    hlBorder,
    hlBorderStyle,
    hlGlow,
    hlClickAnim,
    hlLeftClickColor,
    hlRightClickColor,
    hlOnlyOnClick,
    hlHideInactive,
    spShape,
    spSize,
    spOpacity,
    zmLevel,
    zmSize,
    zmShape,
    zmBorderColor,
    zmDim,
    ksMode,
    ksPosition,
    ksFontSize,
    ksDuration,
    timerCountdownMinutes,
    timerMode,
};

// Emits changed(key) after every write to the store; an empty key means that everything may have
// changed (a reset). notSaved() follows every write that stays in memory because the file is held
// back (see SettingsFile).
class PrefsNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed(const QString& key);
    void notSaved();
};

// The settings store: a persistent layer (one INI file the user or the program wrote) over a
// registration layer (the defaults table, in memory, installed at every launch). A read takes the
// persistent value when it can be read as the kind asked for, else the registered default, else the
// kind's zero. Nothing is cached by callers: every feature reads at the moment of use.
//
// A hand-edited file never breaks a read: a stored value of the wrong kind or in a broken form is
// skipped for that read (the registered default answers) and left in the file as it is.
namespace Prefs {

enum class Kind { Bool, Int, Double, String };

struct Registered {
    Pref pref;
    const char16_t* key;
    Kind kind;
    const char16_t* value; // the default in its text form
};

std::span<const Registered> registeredDefaults();
QString key(Pref pref);

// Copies the predecessor's settings once, then installs the registration layer.
void registerDefaults();
// Removes the whole persistent layer and every stored shortcut, but remembers that the predecessor's
// settings were copied, so that registering again gives the defaults. The caller registers again.
void resetAll();

bool boolFor(const QString& key);
qint64 intFor(const QString& key);
double doubleFor(const QString& key);
QString stringFor(const QString& key);  // a null string when there is none
QByteArray dataFor(const QString& key); // a null array when absent
std::optional<QVariant> objectFor(const QString& key);
bool isStored(const QString& key); // present in the persistent layer

inline bool boolFor(Pref p)
{
    return boolFor(key(p));
}
inline qint64 intFor(Pref p)
{
    return intFor(key(p));
}
inline double doubleFor(Pref p)
{
    return doubleFor(key(p));
}
inline QString stringFor(Pref p)
{
    return stringFor(key(p));
}

void setBool(const QString& key, bool value);
void setInt(const QString& key, qint64 value);
void setDouble(const QString& key, double value);
void setString(const QString& key, const QString& value);
void setData(const QString& key, const QByteArray& value);
void remove(const QString& key);

inline void setBool(Pref p, bool value)
{
    setBool(key(p), value);
}
inline void setInt(Pref p, qint64 value)
{
    setInt(key(p), value);
}
inline void setDouble(Pref p, double value)
{
    setDouble(key(p), value);
}
inline void setString(Pref p, const QString& value)
{
    setString(key(p), value);
}

// The five favourite colours; a stored list that is not exactly five pieces gives the defaults.
QList<QColor> favColors();
void setFavColor(int index, const QColor& color);

PrefsNotifier* notifier();

// Writes what is still waiting for the file now; the program calls it before it exits.
void flush();

// Every value in the persistent layer, and putting exactly those back (keys stored since are
// removed), for a run that must leave the user's settings as it found them.
QHash<QString, QVariant> storedValues();
void restoreStored(const QHash<QString, QVariant>& values);

// The folder holding "Scrivio/Scrivio.conf" and the predecessor's "Norbello/Norbello.conf".
// Defaults to $XDG_CONFIG_HOME, else ~/.config. Changing it drops the registration layer.
void useConfigDir(const QString& dir);
QString storePath();
QString predecessorStorePath();

} // namespace Prefs
} // namespace scrivio
