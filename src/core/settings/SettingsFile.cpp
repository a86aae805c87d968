#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace scrivio {

namespace {

bool isText(const QByteArray& bytes)
{
    // Broken UTF-8 comes back changed: each broken sequence decodes as a replacement character.
    return !bytes.contains('\0') && QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The write permission the user gave, not only the one the system grants: root may write anything.
bool mayWrite(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && info.permissions().testFlag(QFileDevice::WriteOwner);
}

QString nearestExistingFolder(const QString& path)
{
    QDir folder = QFileInfo(path).absoluteDir();
    while (!folder.exists() && !folder.isRoot())
        folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
    return folder.absolutePath();
}

} // namespace

SettingsFile::SettingsFile(const QString& path)
    : m_file(path, QSettings::IniFormat), m_heldBack(problemWith(path, m_file))
{}

QString SettingsFile::problemWith(const QString& path, const QSettings& settings)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot be read (") + file.errorString() + QLatin1Char(')');
        if (!isText(file.readAll()))
            return QStringLiteral("is not a text file");
    }
    if (settings.status() == QSettings::AccessError)
        return QStringLiteral("cannot be read");
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("cannot be parsed");
    if (file.exists() && !mayWrite(path))
        return QStringLiteral("is read-only");
    // The file is replaced through a new file beside it, which needs the folder.
    if (const QString folder = nearestExistingFolder(path); !mayWrite(folder))
        return QStringLiteral("is in a folder that is not writable (") + QDir::toNativeSeparators(folder) +
               QLatin1Char(')');
    return {};
}

QVariant SettingsFile::value(const QString& key) const
{
    if (const auto changed = m_changes.constFind(key); changed != m_changes.cend())
        return *changed;
    if (m_cleared)
        return {};
    return m_file.value(key);
}

QStringList SettingsFile::allKeys() const
{
    if (m_heldBack.isEmpty())
        return m_file.allKeys();
    QStringList keys;
    if (!m_cleared)
        for (const QString& key : m_file.allKeys())
            if (!m_changes.contains(key))
                keys.append(key);
    for (auto changed = m_changes.cbegin(); changed != m_changes.cend(); ++changed)
        if (changed->isValid())
            keys.append(changed.key());
    return keys;
}

void SettingsFile::setValue(const QString& key, const QVariant& value)
{
    if (m_heldBack.isEmpty())
        m_file.setValue(key, value);
    else
        m_changes.insert(key, value);
}

void SettingsFile::remove(const QString& key)
{
    if (m_heldBack.isEmpty())
        m_file.remove(key);
    else
        m_changes.insert(key, QVariant());
}

void SettingsFile::clear()
{
    if (m_heldBack.isEmpty()) {
        m_file.clear();
        return;
    }
    m_changes.clear();
    m_cleared = true;
}

bool SettingsFile::sync()
{
    if (!m_heldBack.isEmpty())
        return false;
    m_file.sync();
    if (m_file.status() == QSettings::NoError)
        return true;
    // QSettings keeps what it could not write and answers reads with it; later changes join it here.
    m_heldBack = QStringLiteral("could not be written");
    return false;
}

} // namespace scrivio
