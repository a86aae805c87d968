/*
 * Builds the Save to row's label and tooltip from the stored folder path, writing the home prefix
 * as "~".
 */
#include "core/settings/SaveFolderLabel.h"

#include <QDir>
#include <QFileInfo>

namespace scrivio {

SaveFolderLabel SaveFolderLabel::of(const QString& stored, const QString& home)
{
    if (stored.isEmpty())
        return {QStringLiteral("Desktop"), QStringLiteral("~/Desktop")};
    const QString path = QDir::cleanPath(stored);
    const QString cleanHome = QDir::cleanPath(home);
    QString tooltip = path;
    // An empty home or "/" is never shortened, and only a whole folder matches: with home /home/u,
    // /home/user keeps its full path.
    if (!cleanHome.isEmpty() && cleanHome != u"/") {
        if (path == cleanHome)
            tooltip = QStringLiteral("~");
        else if (path.startsWith(cleanHome + u'/'))
            tooltip = u'~' + path.mid(cleanHome.size());
    }
    // The root has no file name, so the path itself becomes the name.
    const QString name = QFileInfo(path).fileName();
    return {name.isEmpty() ? path : name, tooltip};
}

} // namespace scrivio
