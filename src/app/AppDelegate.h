#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace scrivio {

class StatusMenu;

// Start-up, and the program's reactions afterwards: URLs, a second launch, settings and display
// changes.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QStringList arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    void launched();
    void handleUrls(const QStringList& urls);
    // The program was launched again while running.
    void reopen();

    // Test hook: the tray menu, once launched.
    StatusMenu* statusMenu() const { return m_statusMenu.get(); }

private:
    void preferencesChanged();
    void screensChanged();
    void openSettings();
    void checkForUpdates();

    QStringList m_arguments;
    std::unique_ptr<StatusMenu> m_statusMenu;
    bool m_preferenceChangeQueued = false;
    bool m_warnedNotSaved = false;
};

} // namespace scrivio
