/*
 * Picks the instance socket path: the runtime folder when it names an existing absolute directory,
 * else the temporary folder, suffixed by the user id.
 */
#include "app/InstanceSocket.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace scrivio::InstanceSocket {

QString defaultPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/scrivio-") + QString::number(getuid());
}

} // namespace scrivio::InstanceSocket
