/*
 * Builds the tray icon and its menu. The constructor wires the icon, the menu and the click
 * handling once, and rebuild() refills the menu each time it is about to show, using groups(), the
 * stored shortcuts and each feature's state. Feature items keep their action's raw value and run
 * it through Features::perform after a short delay. Command items run the callbacks passed in
 * Commands. The menu has no Qt parent, so the destructor deletes it, and its event filter matches
 * the command items' key sequences while the menu holds the keyboard.
 */
#include "app/StatusMenu.h"

#include "app/Features.h"
#include "core/Symbols.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"
#include "core/shell/StatusIcon.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace scrivio {

namespace {

// Actions wait until the menu has closed and its grab is gone.
constexpr int kDeferMs = 50;

// Adds the status icon drawn at device pixel ratios 1 and 2, so Qt can pick the sharper pixmap on
// a dense display.
QIcon trayIcon()
{
    QIcon icon;
    for (const double dpr : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(StatusIcon::make(dpr)));
    return icon;
}

} // namespace

const std::vector<std::vector<HotKeyAction>>& StatusMenu::groups()
{
    using enum HotKeyAction;
    // Built once, on the first call, so every rebuild and every other caller sees the same groups
    // in the same order.
    static const std::vector<std::vector<HotKeyAction>> menuGroups = {
        {annotate, whiteboard, blackboard, clearAnnotations, screenshot},
        {highlight, spotlight, zoom, zoomFullScreen},
        {keystrokes, timer},
    };
    return menuGroups;
}

StatusMenu::StatusMenu(Commands commands, QObject* parent)
    : QObject(parent), m_commands(std::move(commands)), m_menu(new QMenu), m_tray(new QSystemTrayIcon(this))
{
    m_tray->setIcon(trayIcon());
    m_tray->setToolTip(QStringLiteral("Scrivio"));
    // The context menu opens on a right click, and aboutToShow refills it first, so the titles,
    // check marks and shortcuts reflect the state at that moment.
    m_tray->setContextMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &StatusMenu::rebuild);
    // A left click opens the same menu as a right click.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // When the platform reports no geometry for the icon (an invalid rect), the menu opens at
        // the pointer instead.
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(m_tray->geometry().isValid() ? m_tray->geometry().bottomLeft() : QCursor::pos());
    });
    // The filter is installed on the menu, not on this object, so eventFilter sees the key presses
    // the open menu receives.
    m_menu->installEventFilter(this);
    // Applies the stored preference once at construction.
    updateVisibility();
}

StatusMenu::~StatusMenu()
{
    // A QWidget cannot take a plain QObject as its parent, so the menu was made without one and is
    // deleted here; m_tray goes with this object's children.
    delete m_menu;
}

void StatusMenu::updateVisibility()
{
    // There is no dock icon to fall back on here: the applications menu is the way back, since
    // launching Scrivio again opens its settings.
    m_tray->setVisible(Prefs::boolFor(Pref::showMenuBarIcon));
}

bool StatusMenu::isVisible() const
{
    return m_tray->isVisible();
}

void StatusMenu::addFeature(HotKeyAction action)
{
    QString title = label(action);
    // An action with no stored combo gets only its label; the text after the tab is shown but
    // binds no key.
    if (const std::optional<KeyCombo> combo = HotKeyStore::combo(action))
        title += u'\t' + combo->display(); // shown in the menu's shortcut column; not a key binding
    QAction* item = m_menu->addAction(title);
    const QImage symbol =
        Symbols::image(HotKeyActions::symbol(action), 16, m_menu->palette().color(QPalette::WindowText));
    if (!symbol.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(symbol)));
    item->setData(rawValue(action));
    // Clearing and screenshots act once rather than switch on and off, so they get no check mark.
    const bool oneShot = action == HotKeyAction::clearAnnotations || action == HotKeyAction::screenshot;
    if (!oneShot) {
        item->setCheckable(true);
        item->setChecked(Features::isOn(action));
    }
    // Only the raw value is captured, not the item; if it no longer maps to an action, the click
    // does nothing.
    connect(item, &QAction::triggered, this, [raw = rawValue(action)] {
        const std::optional<HotKeyAction> chosen = fromRaw<HotKeyAction>(raw);
        if (!chosen)
            return;
        // The delay (kDeferMs, 50 ms) lets the menu close and release its grab before the feature
        // runs.
        QTimer::singleShot(kDeferMs, [a = *chosen] { Features::perform(a); });
    });
}

void StatusMenu::rebuild()
{
    // clear() drops the items from the last opening, so repeated openings do not stack duplicates.
    m_menu->clear();
    QAction* heading = m_menu->addAction(QStringLiteral("Scrivio"));
    heading->setEnabled(false);
    for (const std::vector<HotKeyAction>& group : groups()) {
        // A separator opens each group, so the menu reads: heading, separator, five features,
        // separator, four, separator, two.
        m_menu->addSeparator();
        for (const HotKeyAction action : group)
            addFeature(action);
    }
    m_menu->addSeparator();

    // A command with an empty std::function is greyed out and connects nothing; its key sequence
    // is only shown here and is matched by eventFilter.
    auto command = [this](const QString& text, const std::function<void()>& run, const QKeySequence& keys = {}) {
        QAction* item = m_menu->addAction(text);
        item->setShortcut(keys);
        item->setEnabled(bool(run));
        if (run)
            connect(item, &QAction::triggered, this, [run] { QTimer::singleShot(kDeferMs, run); });
    };
    command(QStringLiteral("Settings…"), m_commands.openSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    command(QStringLiteral("Annotation shortcuts…"), m_commands.openCheatSheet);
    command(QStringLiteral("Check for Updates…"), m_commands.checkForUpdates);
    m_menu->addSeparator();
    command(QStringLiteral("Quit Scrivio"), m_commands.quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

bool StatusMenu::eventFilter(QObject* watched, QEvent* event)
{
    // An open menu holds the keyboard, so its own key equivalents are matched here.
    if (watched == m_menu && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* item : m_menu->actions()) {
            // Only enabled items with a non-empty, equal sequence count; here those are Settings
            // (Ctrl+Comma) and Quit (Ctrl+Q) when their callbacks are set.
            if (!item->shortcut().isEmpty() && item->shortcut() == pressed && item->isEnabled()) {
                // The menu closes before the trigger, and returning true keeps the menu from
                // handling the same key.
                m_menu->close();
                item->trigger();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace scrivio
