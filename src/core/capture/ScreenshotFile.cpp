#include "core/capture/ScreenshotFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace scrivio::ScreenshotFile {

namespace {

// Far more than one second's screenshots; only a folder that answers "taken" to every name gets here.
constexpr int kMostNumbers = 10000;

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString name(const QDateTime& time)
{
    return QStringLiteral("Scrivio ") + time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")) +
           QStringLiteral(".png");
}

QString numbered(const QString& name, int n)
{
    const QString suffix = QStringLiteral(".png");
    const QString number = QStringLiteral(" (%1)").arg(n);
    if (name.endsWith(suffix))
        return name.chopped(suffix.size()) + number + suffix;
    return name + number;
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

Saved save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(folder)};
    const QDir dir(folder);
    for (int n = 1; n <= kMostNumbers; ++n) {
        const QString candidate = n == 1 ? name : numbered(name, n);
        const QString path = dir.filePath(candidate);
        // Made exclusively, so that of two saves in the same second (in this program or another) each
        // gets a name of its own.
        QFile reservation(path);
        if (!reservation.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (isTaken(path))
                continue;
            return {{}, reservation.errorString()};
        }
        reservation.close();
        // Written beside it under a temporary name, then renamed over the empty reservation: the name
        // never shows a partial file.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return {candidate, {}};
        const QString error = file.errorString();
        file.cancelWriting();
        QFile::remove(path);
        return {{}, error};
    }
    return {{}, QStringLiteral("every name for the screenshot is taken in ") + QDir::toNativeSeparators(folder)};
}

} // namespace scrivio::ScreenshotFile
