#pragma once

#include "core/hotkeys/HotKeyAction.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace scrivio {

// The tray icon and its menu: every feature with its state and shortcut, then settings, the
// annotation shortcuts, the update check and quit. The menu is rebuilt each time it opens.
class StatusMenu : public QObject {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> openSettings;   // none: the item is disabled
        std::function<void()> openCheatSheet; // none: the item is disabled
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
    };

    explicit StatusMenu(Commands commands, QObject* parent = nullptr);
    ~StatusMenu() override;

    // Shown unless the tray icon is switched off.
    void updateVisibility();
    bool isVisible() const;

    QMenu* menu() const { return m_menu; }
    // Fills the menu as it is about to open.
    void rebuild();

    // The feature groups in menu order.
    static const std::vector<std::vector<HotKeyAction>>& groups();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addFeature(HotKeyAction action);

    Commands m_commands;
    QMenu* m_menu;
    QSystemTrayIcon* m_tray;
};

} // namespace scrivio
