#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Where a saved screenshot goes and what it is called.
namespace scrivio::ScreenshotFile {

// "Scrivio 2027-01-15 at 13.30.00.png", in local time.
QString name(const QDateTime& time);

// The name with " (n)" before its ".png": what the n-th screenshot of one second is called (n >= 2).
QString numbered(const QString& name, int n);

// The folder the user chose, with a leading "~" (alone or before "/") standing for the home folder;
// the desktop folder when none was chosen. Nothing else in it is expanded or interpreted.
QString folder(const QString& preference);

struct Saved {
    QString name;  // the file name it got; empty on failure
    QString error; // why it could not be saved
};

// Saves the bytes in the folder, making the folder and its missing parents. A file that is there
// already is never replaced: the screenshot takes the first free name of name, numbered(name, 2),
// numbered(name, 3)… A failure leaves no file behind.
Saved save(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace scrivio::ScreenshotFile
