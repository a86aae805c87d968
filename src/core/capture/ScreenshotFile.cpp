#include "core/capture/ScreenshotFile.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace scrivio::ScreenshotFile {

QString name(const QDateTime& time)
{
    return QStringLiteral("Scrivio ") + time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")) +
           QStringLiteral(".png");
}

QString folder(const QString& preference)
{
    if (preference.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (preference == u"~")
        return QDir::homePath();
    if (preference.startsWith(u"~/"))
        return QDir::homePath() + preference.mid(1);
    return preference;
}

QString write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(folder);
    // Written beside the target and renamed over it, so a failed write leaves any older file whole.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace scrivio::ScreenshotFile
