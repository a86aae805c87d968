#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Where a saved screenshot goes and what it is called.
namespace scrivio::ScreenshotFile {

// "Scrivio 2027-01-15 at 13.30.00.png", in local time.
QString name(const QDateTime& time);

// The folder the user chose, with a leading "~" (alone or before "/") standing for the home folder;
// the desktop folder when none was chosen. Nothing else in it is expanded or interpreted.
QString folder(const QString& preference);

// Writes the bytes as the file name in the folder, making the folder and its missing parents and
// replacing a file of that name. The reason on failure, else an empty string.
QString write(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace scrivio::ScreenshotFile
