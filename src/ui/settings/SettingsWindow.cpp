#include "ui/settings/SettingsWindow.h"

#include "core/Log.h"
#include "platform/Platform.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/settings/SettingsView.h"

#include <QPointer>
#include <QScreen>

namespace scrivio::SettingsWindow {

namespace {

SettingsActions& actions()
{
    static SettingsActions set;
    return set;
}

QPointer<SettingsView>& window()
{
    static QPointer<SettingsView> made;
    return made;
}

void centre(QWidget& widget)
{
    const QScreen* screen = widget.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    widget.move(available.center() - QPoint(widget.width() / 2, widget.height() / 2));
}

} // namespace

void setActions(SettingsActions set)
{
    actions() = std::move(set);
}

void show()
{
    QPointer<SettingsView>& made = window();
    const bool first = !made;
    if (first) {
        made = new SettingsView(AnnotateController::shared().state(), actions());
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        centre(*made);
    }
    made->setWindowState(made->windowState() & ~Qt::WindowMinimized);
    made->show();
    made->raise();
    made->activateWindow();
    // A window of a program in the background may not take the focus on its own: the request goes
    // to the window manager as the user's.
    Platform::instance().windows().activateWindow(made->winId());
    Log::info(first ? QStringLiteral("settings window opened") : QStringLiteral("settings window brought forward"));
}

SettingsView* view()
{
    return window();
}

} // namespace scrivio::SettingsWindow
