#pragma once

#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace scrivio {

// The INI file under the settings store. A file that cannot be read, is no text, does not parse, or
// may not be written (it or its folder has no write permission for its owner, which this program
// honours even when it runs as root) is held back: its readable values still count, but every
// change from then on stays in memory and the file is never written, so that a broken or protected
// file survives the run as the user left it.
class SettingsFile {
public:
    explicit SettingsFile(const QString& path);

    // Why the file is held back, for the log; empty while it is written normally.
    QString heldBack() const { return m_heldBack; }
    QString fileName() const { return m_file.fileName(); }

    QVariant value(const QString& key) const;
    bool contains(const QString& key) const { return value(key).isValid(); }
    QStringList allKeys() const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void clear();

    // Writes what changed to the file. False when that failed; the file is held back from then on.
    bool sync();

private:
    static QString problemWith(const QString& path, const QSettings& settings);

    QSettings m_file;
    QString m_heldBack;
    // Changes while held back; an invalid value marks a removed key.
    QHash<QString, QVariant> m_changes;
    bool m_cleared = false;
};

} // namespace scrivio
