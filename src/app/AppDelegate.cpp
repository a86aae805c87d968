/*
 * Sets the program up once and then relays what happens afterwards. launched() hands the settings
 * and update callbacks to the settings window, the annotation controller and the tray menu,
 * connects global hot keys to Features::perform, and subscribes to settings and display
 * notifications. Settings notifications are merged, so each turn of the event loop refreshes the
 * cursor overlay, keystroke HUD, zoom and tray menu at most once. A display change tells every
 * overlay to rebuild or re-place itself. URLs use the same Features::perform path as hot keys, and
 * a second launch opens the settings window.
 */
#include "app/AppDelegate.h"

#include "app/Features.h"
#include "app/StatusMenu.h"
#include "core/Log.h"
#include "core/hotkeys/KeyNames.h"
#include "core/settings/Prefs.h"
#include "core/shell/AppUpdater.h"
#include "core/shell/UrlAction.h"
#include "platform/Platform.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/cursor/CursorOverlayController.h"
#include "ui/hotkeys/HotKeyCenter.h"
#include "ui/keystrokes/KeystrokeHUD.h"
#include "ui/overlay/DisplayChanges.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/timer/PresentationTimer.h"
#include "ui/toast/Toast.h"
#include "ui/zoom/ZoomController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace scrivio {

AppDelegate::AppDelegate(QStringList arguments, QObject* parent) : QObject(parent), m_arguments(std::move(arguments)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launched()
{
    // Registering comes before the first read below, including the highlightAtLaunch check.
    Prefs::registerDefaults();

    SettingsWindow::setActions({[this] { checkForUpdates(); }});
    AnnotateController::shared().setSettingsOpener([this] { openSettings(); });
    m_statusMenu = std::make_unique<StatusMenu>(StatusMenu::Commands{
        [this] { openSettings(); },
        [] { CheatSheet::toggle(); },
        [this] { checkForUpdates(); },
        [] { QCoreApplication::quit(); },
    });

    KeyboardLayout& layout = Platform::instance().keyboard();
    // The provider captures the platform keyboard by reference, so it is valid only while that
    // object lives.
    KeyNames::setLayoutProvider([&layout](quint16 keyCode) { return layout.character(keyCode); });
    HotKeyCenter& hotKeys = HotKeyCenter::shared();
    hotKeys.onAction = [](HotKeyAction action) { Features::perform(action); };
    hotKeys.installHandler();
    hotKeys.registerAll();

    // Writes come in bursts (a state change writes several keys); react once per turn of the loop.
    connect(Prefs::notifier(), &PrefsNotifier::changed, this, [this] {
        // Example: a burst of three writes. The first sets the flag and schedules a zero-delay
        // timer, and the next two return here. When the timer fires it clears the flag and runs
        // preferencesChanged once.
        if (m_preferenceChangeQueued)
            return;
        m_preferenceChangeQueued = true;
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before the refresh, so a write made during preferencesChanged
            // schedules another pass instead of being lost.
            m_preferenceChangeQueued = false;
            preferencesChanged();
        });
    });
    // Once a run: every later change stays in memory for the same reason.
    connect(Prefs::notifier(), &PrefsNotifier::notSaved, this, [this] {
        // std::exchange returns the old value, so only the first notice of a run gets false and
        // shows the toast.
        if (std::exchange(m_warnedNotSaved, true))
            return;
        Toast::show(QStringLiteral("Settings will not be saved until ") + QFileInfo(Prefs::storePath()).fileName() +
                        QStringLiteral(" is repaired or removed"),
                    Toast::warningSymbol, 4.0);
    });
    Platform::instance().windows().setCompositorObserver(&Features::compositorChanged);
    // The watcher is parented to the delegate and lives as long as it does.
    connect(new DisplayChanges(this), &DisplayChanges::changed, this, &AppDelegate::screensChanged);
    if (Prefs::boolFor(Pref::highlightAtLaunch)) {
        CursorOverlayController::shared().setHighlightOn(true);
        Toast::show(QStringLiteral("Cursor highlighted"), QStringLiteral("circle.circle"), 1.4);
    }

    Log::info(QStringLiteral("launched v") + QCoreApplication::applicationVersion());
    // This runs last, so the window opens with hot keys, menu and notifications already set up.
    if (m_arguments.contains(QStringLiteral("--settings")))
        openSettings();
}

void AppDelegate::preferencesChanged()
{
    if (m_statusMenu)
        m_statusMenu->updateVisibility();
    CursorOverlayController::shared().refreshStyle();
    KeystrokeHUD::shared().placeAgain();
    ZoomController::shared().refresh();
}

void AppDelegate::screensChanged()
{
    Log::info(QStringLiteral("displays changed"));
    CursorOverlayController::shared().rebuildWindows();
    AnnotateController::shared().screensChanged();
    ZoomController::shared().screensChanged();
    KeystrokeHUD::shared().placeAgain();
    PresentationTimer::shared().displaysChanged();
}

void AppDelegate::handleUrls(const QStringList& urls)
{
    // The settings word opens the settings window, and every other recognised action takes the
    // same path as a hot key press.
    scrivio::handleUrls(urls, {[this] { openSettings(); }, [](HotKeyAction action) { Features::perform(action); }});
}

void AppDelegate::reopen()
{
    openSettings();
}

void AppDelegate::openSettings()
{
    SettingsWindow::show();
}

void AppDelegate::checkForUpdates()
{
    const AppUpdater::UpdateCheck check = AppUpdater::checkForUpdates();
    // Only the openPage kind leaves the program, to the system browser; every other result is
    // shown as a toast.
    if (check.kind == AppUpdater::UpdateCheck::Kind::openPage)
        QDesktopServices::openUrl(check.page);
    else
        Toast::show(check.message, QStringLiteral("info.circle"));
}

} // namespace scrivio
