/*
 * Drives annotation mode from outside a session: show() builds an AnnotationSession from the tool
 * state and the drawings kept from the last session, hide() tears it down, and many other methods
 * forward to the session's canvases or toolbar and do nothing when no session runs. What outlives
 * a session stays here: the AnnotateState, the items kept per display and the annotation
 * clipboard. Screenshots either capture at once with the toolbar's windows left out, or hide the
 * toolbar, wait 80 ms, capture and show it again.
 */
#include "ui/annotate/AnnotateController.h"

#include "core/Clock.h"
#include "core/Color.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "platform/Platform.h"
#include "ui/annotate/AnnotationSession.h"
#include "ui/annotate/CanvasView.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/annotate/ToolbarWindows.h"
#include "ui/capture/ScreenCapture.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/toast/Toast.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace scrivio {

namespace {

// Seconds a toast stays up; toast() passes no duration and takes Toast's own.
constexpr double kToastSeconds = 1.4;

} // namespace

AnnotateController& AnnotateController::shared()
{
    // Lives until the process ends, like every feature controller.
    static AnnotateController* instance = new AnnotateController(Clock::system());
    return *instance;
}

AnnotateController::AnnotateController(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_state(std::make_unique<AnnotateState>())
{}

AnnotateController::~AnnotateController() = default;

AnnotateTool AnnotateController::startingTool() const
{
    QString choice = Prefs::stringFor(Pref::annotateDefaultTool);
    // "lastUsed" reads back the tool that select() stores.
    if (choice == u"lastUsed")
        choice = Prefs::stringFor(QStringLiteral("annotateLastTool"));
    const AnnotateTool tool = fromRaw(choice, AnnotateTool::laser);
    // An unknown value gives the laser; the eraser is never a starting tool and is replaced by the
    // pen.
    return tool == AnnotateTool::eraser ? AnnotateTool::pen : tool;
}

void AnnotateController::show()
{
    if (m_session)
        return;
    m_state->setTool(startingTool());
    // The session is built from the kept items, then they are cleared here, so a later hide()
    // without the keep preference leaves none behind.
    m_session = std::make_unique<AnnotationSession>(*this, m_clock, m_savedItems);
    m_savedItems.clear();
}

void AnnotateController::hide()
{
    if (!m_session)
        return;
    // Text still being typed is committed first so it is among the items kept.
    m_session->commitText();
    if (Prefs::boolFor(Pref::annotateKeepSession)) {
        // Items marked autoErase are dropped, and each display's list replaces whatever was saved
        // for that display.
        for (const auto& [display, items] : m_session->items()) {
            ItemList kept;
            for (const ItemRef& item : items)
                if (!item->autoErase)
                    kept.append(item);
            m_savedItems[display] = kept;
        }
    }
    // Read before reset, since the session holds it.
    const std::optional<quint64> previousWindow = m_session->previousWindow();
    m_session.reset();
    // Board and pass-through are reset so the next session starts without them.
    m_state->setBoard(Board::none);
    m_state->setPassThrough(false);
    CheatSheet::close();
    if (previousWindow)
        Platform::instance().windows().activateWindow(*previousWindow);
}

void AnnotateController::screensChanged()
{
    if (!m_session)
        return;
    // The canvases are rebuilt first, then the toolbar follows the displays; compositorChanged()
    // rebuilds only the canvases.
    m_session->rebuildCanvases();
    m_session->toolbar().followDisplays();
}

void AnnotateController::compositorChanged()
{
    if (m_session)
        m_session->rebuildCanvases();
}

Canvas* AnnotateController::currentCanvas() const
{
    return m_session ? m_session->currentCanvas() : nullptr;
}

void AnnotateController::redrawAll()
{
    if (m_session)
        m_session->redrawAll();
}

void AnnotateController::select(AnnotateTool tool)
{
    if (Canvas* canvas = currentCanvas())
        canvas->commitText();
    // Any tool but move clears the selection on every canvas.
    if (tool != AnnotateTool::move && m_session)
        for (CanvasView* view : m_session->views())
            if (view->canvas().selectedID())
                view->canvas().setSelectedID(std::nullopt);
    m_state->setTool(tool);
    // The eraser is never remembered, matching startingTool().
    if (tool != AnnotateTool::eraser)
        Prefs::setString(QStringLiteral("annotateLastTool"), rawValue(tool));
    // Picking a tool closes the tools drawer, and only that drawer.
    if (m_state->drawer() == ToolbarDrawer::tools)
        m_state->setDrawer(std::nullopt);
    redrawAll();
}

void AnnotateController::toggleBoard(Board board)
{
    if (!m_session) {
        // A board asked for outside a session opens one; if its starting tool is the laser or
        // move, the pen is used instead.
        show();
        if (m_state->tool() == AnnotateTool::laser || m_state->tool() == AnnotateTool::move)
            m_state->setTool(AnnotateTool::pen);
    }
    // Choosing the board already shown turns it off. Then the colour is flipped when it would
    // vanish: on white a colour of luminance above 0.85 becomes black, on black one below 0.15
    // becomes white.
    m_state->setBoard(m_state->board() == board ? Board::none : board);
    const double light = luminance(m_state->color());
    if (m_state->board() == Board::white && light > 0.85)
        m_state->setColor(Qt::black);
    else if (m_state->board() == Board::black && light < 0.15)
        m_state->setColor(Qt::white);
    redrawAll();
}

void AnnotateController::clearAll()
{
    if (m_session) {
        for (CanvasView* view : m_session->views()) {
            view->canvas().commitText();
            view->canvas().clear();
        }
    }
    // The kept drawings go too, so the next session starts empty even when none is running now.
    m_savedItems.clear();
    Toast::show(QStringLiteral("Annotations cleared"), QStringLiteral("trash"), kToastSeconds);
}

void AnnotateController::undo()
{
    if (Canvas* canvas = currentCanvas())
        canvas->undo();
}

void AnnotateController::redo()
{
    if (Canvas* canvas = currentCanvas())
        canvas->redo();
}

void AnnotateController::setActiveCanvas(Canvas* canvas)
{
    if (m_session)
        m_session->setActiveCanvas(canvas);
}

void AnnotateController::pollModifiers()
{
    if (m_session)
        m_session->pollModifiers();
}

void AnnotateController::toggleToolbar()
{
    if (!m_session)
        return;
    ToolbarWindows& toolbar = m_session->toolbar();
    if (toolbar.exists())
        toolbar.hide();
    else
        toolbar.show();
}

void AnnotateController::copyAnnotations()
{
    const Canvas* canvas = currentCanvas();
    // Without a canvas an empty list is copied and the toast reports 0.
    m_clipboard.copy(canvas ? canvas->items() : ItemList());
    Toast::show(QString::number(m_clipboard.items().size()) + QStringLiteral(" annotation(s) copied"),
                QStringLiteral("doc.on.doc"), kToastSeconds);
}

void AnnotateController::pasteAnnotations()
{
    if (Canvas* target = currentCanvas())
        m_clipboard.pasteInto(*target, m_clock);
}

bool AnnotateController::handleKey(const KeyEvent& event, Canvas& canvas)
{
    return KeyCommands::handle(event, canvas, *this);
}

bool AnnotateController::handleEscape(Canvas* canvas)
{
    return KeyCommands::escape(canvas, *this);
}

bool AnnotateController::isCheatSheetOpen() const
{
    return CheatSheet::isOpen();
}

void AnnotateController::closeCheatSheet()
{
    CheatSheet::close();
}

void AnnotateController::toast(const QString& text, const QString& symbol)
{
    Toast::show(text, symbol);
}

void AnnotateController::captureScreenshot(bool save)
{
    QScreen* screen = nullptr;
    if (m_session) {
        // The screen of the current canvas's window is used, else the one under the mouse.
        if (const CanvasView* view = m_session->viewOf(currentCanvas()); view && view->window()->windowHandle())
            screen = view->window()->windowHandle()->screen();
        m_session->commitText();
    }
    if (!screen)
        screen = Screens::withMouse();

    // Without a session there is nothing of ours to leave out but what is never captured anyway. In
    // one, the bar and its row are left out by their windows: they stay on screen, and nothing has to
    // wait for them to go.
    if (!m_session || Platform::instance().capture().canLeaveWindowsOut()) {
        // Toolbar windows are excluded only when a session exists.
        const QList<quint64> excluding = m_session ? m_session->toolbar().screenshotExclusions() : QList<quint64>();
        deliverScreenshot(ScreenCapture::captureDisplay(screen, excluding), save);
        return;
    }

    // The capture cannot leave windows out: the bar and the row are hidden, and the window server
    // needs a moment to take them off the screen.
    QPointer<ToolbarWindows> toolbar = &m_session->toolbar();
    // Remembered so the toolbar comes back only if it was showing before.
    const bool toolbarWasShown = toolbar->isOnScreen();
    toolbar->orderOut();
    // QPointer for the screen and the toolbar, as either may go during the wait; the timer is tied
    // to this, so the callback is dropped if the controller is destroyed.
    QPointer<QScreen> target(screen);
    QTimer::singleShot(80, this, [this, target, toolbar, toolbarWasShown, save] {
        // A screen gone in the meantime gives a null image, which ends in the failure toast.
        const QImage image = target ? ScreenCapture::captureDisplay(target, {}) : QImage();
        if (toolbar && toolbarWasShown)
            toolbar->orderFront();
        deliverScreenshot(image, save);
    });
}

void AnnotateController::deliverScreenshot(const QImage& image, bool save)
{
    if (!image.isNull())
        ScreenCapture::deliver(image, save, m_clock);
    else
        Toast::show(QStringLiteral("Capture failed: allow Screen Recording"),
                    QStringLiteral("exclamationmark.triangle"), kToastSeconds);
}

void AnnotateController::flipToolbarEdge()
{
    if (m_session)
        m_session->toolbar().flipEdge();
}

void AnnotateController::expandFromPill()
{
    if (m_session)
        m_session->toolbar().expandFromPill();
}

void AnnotateController::toggleCheatSheet()
{
    CheatSheet::toggle();
}

void AnnotateController::openSettings()
{
    // The session ends before the settings open.
    hide();
    if (m_openSettings)
        m_openSettings();
    else
        Log::info(QStringLiteral("settings requested from the toolbar; no settings window is available"));
}

void AnnotateController::updateText(const std::function<void(AnnotateState&)>& change)
{
    // The change is applied first, then every canvas restyles the text it is editing.
    change(*m_state);
    if (m_session)
        for (CanvasView* view : m_session->views())
            view->canvas().applyStyleToActiveText();
}

} // namespace scrivio
