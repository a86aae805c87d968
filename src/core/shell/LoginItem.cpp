/*
 * Manages the program's XDG autostart entry. path locates it under XDG_CONFIG_HOME or ~/.config.
 * set either writes a fresh entry, with the running program's path quoted by execArgument, or
 * deletes the file. isEnabled reads the entry back: the file's presence means enabled unless its
 * [Desktop Entry] group switches it off. Failures go only to the log, through reportError.
 */
#include "core/shell/LoginItem.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace scrivio::LoginItem {

namespace {

void reportError(const QString& description)
{
    Log::info(QStringLiteral("login item error: ") + description);
}

QString configHome()
{
    // A relative value is invalid by the base-directory rules and counts as unset.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

QByteArray entryText(const QString& program)
{
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Scrivio\n"
                             "Exec=") +
           execArgument(program).toUtf8() +
           QByteArrayLiteral("\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n");
}

void writeEntry()
{
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        reportError(QStringLiteral("the program's own path is unknown"));
        return;
    }
    const QString file = path();
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath succeeds when the folder already exists, and it creates any missing parents.
    if (!QDir().mkpath(folder)) {
        reportError(QStringLiteral("cannot create the folder ") + folder);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier entry intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        reportError(QStringLiteral("cannot write ") + file + QStringLiteral(": ") + out.errorString());
        return;
    }
    out.write(entryText(program));
    if (!out.commit())
        reportError(QStringLiteral("cannot write ") + file + QStringLiteral(": ") + out.errorString());
}

void removeEntry()
{
    QFile file(path());
    // A missing entry already means disabled, so it is not treated as an error.
    if (!file.exists())
        return;
    if (!file.remove())
        reportError(QStringLiteral("cannot remove ") + file.fileName() + QStringLiteral(": ") + file.errorString());
}

} // namespace

QString path()
{
    return configHome() + QStringLiteral("/autostart/scrivio.desktop");
}

bool isEnabled()
{
    QFile file(path());
    if (!QFileInfo(file).isFile())
        return false;
    // An entry that exists but cannot be opened is reported as enabled; only its content can turn
    // it off.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            // Keys count only inside the [Desktop Entry] group. inMainGroup starts false, so lines
            // before any header are skipped.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || equals < 0)
            continue;
        const QByteArray key = line.first(equals).trimmed();
        const QByteArray value = line.sliced(equals + 1).trimmed();
        // Either setting, found anywhere in the group, disables the entry, whatever its position
        // relative to other keys.
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return true;
}

void set(bool enabled)
{
    if (enabled)
        writeEntry();
    else
        removeEntry();
}

QString execArgument(const QString& program)
{
    // Inside the quotes " ` $ and \ take a backslash; then, Exec being a string value with escapes
    // of its own, every backslash is doubled once more.
    QString out = QStringLiteral("\"");
    for (const QChar c : program) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
            out += u"\\\\";
            out += c;
            break;
        case u'\\':
            out += u"\\\\\\\\";
            break;
        case u'%':
            // A single percent sign would start a field code in Exec, so a literal one is written
            // doubled.
            out += u"%%";
            break;
        // Line breaks and tabs use the string-value escapes, which keeps the Exec value on one
        // line.
        case u'\n':
            out += u"\\n";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\r':
            out += u"\\r";
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

} // namespace scrivio::LoginItem
