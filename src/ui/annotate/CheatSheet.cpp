/*
 * Keeps one shortcuts panel for the whole process in a function-local QPointer, builds it with a
 * CheatSheetView child on first show, and reuses it afterwards. show sizes the panel to the view's
 * hint, centres it on the visible frame of the screen under the mouse and clips it to the card.
 * close only hides it, and isOpen reads its visibility. If the panel is deleted, the QPointer
 * turns null and the next show builds a new one.
 */
#include "ui/annotate/CheatSheet.h"

#include "core/Geometry.h"
#include "core/Screens.h"
#include "platform/Platform.h"
#include "ui/annotate/CheatSheetView.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <utility>

namespace scrivio::CheatSheet {

namespace {

QPointer<OverlayPanel>& current()
{
    static QPointer<OverlayPanel> panel;
    return panel;
}

void forgetPanel()
{
    // Registered as a post routine, so it runs during application teardown; deleting a null
    // pointer does nothing.
    delete current().data();
}

OverlayPanel& panelWithView()
{
    QPointer<OverlayPanel>& panel = current();
    if (!panel) {
        panel = new OverlayPanel(QRectF(), Level::floating, false);
        panel->setWindowTitle(QStringLiteral("Scrivio shortcuts"));
        auto* view = new CheatSheetView(panel);
        view->move(0, 0);
        static bool cleanupRegistered = false;
        // std::exchange hands back the old flag, so the post routine is registered once even when
        // the panel is rebuilt.
        if (!std::exchange(cleanupRegistered, true))
            qAddPostRoutine(forgetPanel);
    }
    return *panel;
}

} // namespace

OverlayPanel* panel()
{
    return current();
}

void show()
{
    QScreen* screen = Screens::withMouse();
    if (!screen)
        return;
    OverlayPanel& panel = panelWithView();
    const CheatSheetView* view = panel.findChild<CheatSheetView*>();
    const QSize size = view->sizeHint();
    const QRectF visible = Screens::visibleFrame(screen);
    // Centred and rounded to whole points: on a 1920-wide frame at x 0, a 600-wide sheet gets x =
    // round(960 - 300) = 660.
    panel.setFrame(QRectF(std::round(geo::midX(visible) - size.width() / 2.0),
                          std::round(geo::midY(visible) - size.height() / 2.0), size.width(), size.height()));
    panel.setVisibleShape(view->cardRegion());
    panel.show();
}

void close()
{
    if (OverlayPanel* open = current())
        open->hide();
}

void toggle()
{
    if (isOpen())
        close();
    else
        show();
}

bool isOpen()
{
    const OverlayPanel* open = current();
    return open && open->isVisible();
}

} // namespace scrivio::CheatSheet
