/*
 * Opens the configured release page, or else tells the user that updates come through the package
 * manager. A URL that fails strict parsing, or is relative, counts as none.
 */
#include "core/shell/AppUpdater.h"

#ifndef SCRIVIO_RELEASE_URL
#define SCRIVIO_RELEASE_URL ""
#endif

namespace scrivio::AppUpdater {

QUrl releasePage()
{
    const QUrl page(QStringLiteral(SCRIVIO_RELEASE_URL), QUrl::StrictMode);
    return page.isValid() && !page.isRelative() ? page : QUrl();
}

UpdateCheck checkForUpdates(const QUrl& page)
{
    if (page.isValid() && !page.isRelative())
        return {UpdateCheck::Kind::openPage, page, {}};
    return {UpdateCheck::Kind::showMessage, {}, QStringLiteral("Updates come from your package manager")};
}

} // namespace scrivio::AppUpdater
