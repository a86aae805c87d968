#pragma once

#include <QString>
#include <QUrl>

namespace scrivio::AppUpdater {

// The release page this build was configured with (CMake: SCRIVIO_RELEASE_URL); empty when none.
// Nothing here ever checks by itself: updates come from the package manager.
QUrl releasePage();

// What "Check for Updates…" does: open a page, or tell the user where updates come from.
struct UpdateCheck {
    enum class Kind { openPage, showMessage };
    Kind kind = Kind::showMessage;
    QUrl page;
    QString message;
};

UpdateCheck checkForUpdates(const QUrl& page = releasePage());

} // namespace scrivio::AppUpdater
