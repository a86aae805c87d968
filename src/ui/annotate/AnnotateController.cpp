#include "ui/annotate/AnnotateController.h"

#include "core/Clock.h"
#include "core/Color.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "platform/Platform.h"
#include "ui/annotate/CanvasView.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/annotate/ToolbarWindows.h"
#include "ui/capture/ScreenCapture.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/toast/Toast.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace scrivio {

namespace {

// The interactive key "fn" never reaches X11; the Right Ctrl key stands in for it.
constexpr quint32 kRightControl = 62;
constexpr quint32 kLeftOption = 58;
constexpr quint32 kRightOption = 61;

constexpr double kToastSeconds = 1.4;

// Closes an open drawer on Esc before anything else sees the key.
class EscapeMonitor final : public QObject {
public:
    explicit EscapeMonitor(AnnotateController& controller) : m_controller(controller) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            m_controller.isActive() && m_controller.state().drawer()) {
            m_controller.state().setDrawer(std::nullopt);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AnnotateController& m_controller;
};

bool isOurWindow(quint64 id)
{
    const QList<QWindow*> windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [id](const QWindow* w) { return w->winId() == id; });
}

WindowSystem& windows()
{
    return Platform::instance().windows();
}

} // namespace

AnnotateController& AnnotateController::shared()
{
    // Lives until the process ends, like every feature controller.
    static AnnotateController* instance = new AnnotateController;
    return *instance;
}

AnnotateController::AnnotateController()
    : m_state(std::make_unique<AnnotateState>()), m_clock(&Clock::system()),
      m_toolbar(std::make_unique<ToolbarWindows>(*m_state, *this, *m_clock))
{}

AnnotateController::~AnnotateController() = default;

AnnotateTool AnnotateController::startingTool() const
{
    QString choice = Prefs::stringFor(Pref::annotateDefaultTool);
    if (choice == u"lastUsed")
        choice = Prefs::stringFor(QStringLiteral("annotateLastTool"));
    const AnnotateTool tool = fromRaw(choice, AnnotateTool::laser);
    return tool == AnnotateTool::eraser ? AnnotateTool::pen : tool;
}

void AnnotateController::show()
{
    if (m_active)
        return;
    m_active = true;

    const std::optional<quint64> front = windows().activeWindow();
    if (!front || !isOurWindow(*front))
        m_previousWindow = front;

    m_state->setTool(startingTool());
    buildPanels();

    const quint32 underPointer = Screens::displayID(Screens::withMouse());
    if (const auto panel = m_panels.find(underPointer); panel != m_panels.end()) {
        panel->second->makeKey();
        CanvasView* view = m_canvases.at(underPointer);
        view->setFocus(Qt::OtherFocusReason);
        m_activeCanvas = &view->canvas();
    }
    if (Prefs::boolFor(Pref::annotateShowControls))
        showToolbar();

    m_modifierTimer = new QTimer(this);
    m_modifierTimer->setTimerType(Qt::PreciseTimer);
    m_modifierTimer->setInterval(std::chrono::milliseconds(33));
    connect(m_modifierTimer, &QTimer::timeout, this, &AnnotateController::poll);
    m_modifierTimer->start();

    if (!m_escapeMonitor) {
        m_escapeMonitor = new EscapeMonitor(*this);
        qApp->installEventFilter(m_escapeMonitor);
    }
}

void AnnotateController::buildPanels()
{
    const bool compositor = windows().hasCompositor();
    for (QScreen* screen : QGuiApplication::screens()) {
        const quint32 display = Screens::displayID(screen);
        const QRectF frame = Screens::frame(screen);
        auto panel = std::make_unique<OverlayPanel>(frame, Level::annotate, false);
        panel->setAllowsKey(true);

        CanvasServices services;
        services.clock = m_clock;
        services.pixelatedRegion = ScreenCapture::pixelatedRegionService();
        auto* view = new CanvasView(*m_state, std::move(services), panel.get());
        view->setGeometry(QRect(QPoint(0, 0), frame.size().toSize()));
        view->canvas().setController(this);
        const auto saved = m_savedItems.find(display);
        view->canvas().setItems(saved != m_savedItems.end() ? saved->second : ItemList());
        // Without a compositor a translucent window shows black; the canvas draws a picture of the
        // display under its drawings instead, taken before it is shown.
        if (!compositor)
            view->setBackdrop(ScreenCapture::captureDisplay(screen, {}));
        panel->show();
        view->show();
        m_canvases[display] = view;
        m_panels[display] = std::move(panel);
    }
    m_savedItems.clear();
    if (!compositor && !m_loggedBackdrop) {
        m_loggedBackdrop = true;
        Log::info(QStringLiteral("no compositing manager: canvases draw over a still picture of the screen"));
    }
}

void AnnotateController::dropPanels()
{
    m_canvases.clear();
    for (auto& [display, panel] : m_panels)
        panel->hide();
    m_panels.clear();
    m_activeCanvas = nullptr;
}

void AnnotateController::hide()
{
    if (!m_active)
        return;
    m_active = false;

    for (const auto& [display, view] : m_canvases)
        view->canvas().commitText();
    m_savedItems.clear();
    if (Prefs::boolFor(Pref::annotateKeepSession)) {
        for (const auto& [display, view] : m_canvases) {
            ItemList kept;
            for (const ItemRef& item : view->canvas().items())
                if (!item->autoErase)
                    kept.append(item);
            m_savedItems[display] = kept;
        }
    }
    m_state->setBoard(Board::none);

    delete m_modifierTimer;
    m_modifierTimer = nullptr;
    if (m_escapeMonitor) {
        qApp->removeEventFilter(m_escapeMonitor);
        delete m_escapeMonitor;
        m_escapeMonitor = nullptr;
    }
    dropPanels();
    hideToolbar();
    CheatSheet::close();
    if (m_previousWindow)
        windows().activateWindow(*m_previousWindow);
    m_previousWindow.reset();
}

void AnnotateController::screensChanged()
{
    if (!m_active)
        return;
    for (const auto& [display, view] : m_canvases)
        m_savedItems[display] = view->canvas().items();
    dropPanels();
    buildPanels();
}

Canvas* AnnotateController::currentCanvas() const
{
    if (auto* active = qobject_cast<Canvas*>(m_activeCanvas.data()))
        return active;
    const auto underPointer = m_canvases.find(Screens::displayID(Screens::withMouse()));
    return underPointer != m_canvases.end() ? &underPointer->second->canvas() : nullptr;
}

CanvasView* AnnotateController::viewOf(const Canvas* canvas) const
{
    for (const auto& [display, view] : m_canvases)
        if (&view->canvas() == canvas)
            return view;
    return nullptr;
}

QList<CanvasView*> AnnotateController::views() const
{
    QList<CanvasView*> inScreenOrder;
    for (QScreen* screen : QGuiApplication::screens())
        if (const auto view = m_canvases.find(Screens::displayID(screen)); view != m_canvases.end())
            inScreenOrder.append(view->second);
    return inScreenOrder;
}

void AnnotateController::redrawAll()
{
    for (const auto& [display, view] : m_canvases)
        view->update();
}

void AnnotateController::select(AnnotateTool tool)
{
    if (Canvas* canvas = currentCanvas())
        canvas->commitText();
    if (tool != AnnotateTool::move)
        for (const auto& [display, view] : m_canvases)
            if (view->canvas().selectedID())
                view->canvas().setSelectedID(std::nullopt);
    m_state->setTool(tool);
    if (tool != AnnotateTool::eraser)
        Prefs::setString(QStringLiteral("annotateLastTool"), rawValue(tool));
    if (m_state->drawer() == ToolbarDrawer::tools)
        m_state->setDrawer(std::nullopt);
    redrawAll();
}

void AnnotateController::toggleBoard(Board board)
{
    if (!m_active) {
        show();
        if (m_state->tool() == AnnotateTool::laser || m_state->tool() == AnnotateTool::move)
            m_state->setTool(AnnotateTool::pen);
    }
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
    if (m_active) {
        for (const auto& [display, view] : m_canvases) {
            view->canvas().commitText();
            view->canvas().clear();
        }
    }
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
    m_activeCanvas = canvas;
}

void AnnotateController::setClock(const Clock* clock)
{
    m_clock = clock;
    m_toolbar->setClock(*clock);
}

void AnnotateController::poll()
{
    pollModifiers();
    if (!m_debugManualCollapse)
        updateToolbarCollapse(m_debugMouse.value_or(windows().pointerLocation()), m_clock->monotonic());
}

void AnnotateController::pollModifiers()
{
    if (!Prefs::boolFor(Pref::annotateInteractiveMode)) {
        if (m_state->passThrough())
            setPassThrough(false);
        return;
    }
    const InteractiveKey key = fromRaw(Prefs::stringFor(Pref::annotateInteractiveKey), InteractiveKey::fn);
    WindowSystem& ws = windows();
    bool held = false;
    switch (key) {
    case InteractiveKey::fn:
        held = ws.isKeyDown(kRightControl);
        break;
    case InteractiveKey::capsLock:
        held = ws.isCapsLockOn();
        break;
    case InteractiveKey::option:
        held = ws.isKeyDown(kLeftOption) || ws.isKeyDown(kRightOption);
        // Option also fills the shape being drawn: it only lets clicks through between gestures.
        if (ws.isAnyButtonDown() && !m_state->passThrough())
            return;
        break;
    }
    if (held != m_state->passThrough())
        setPassThrough(held);
}

void AnnotateController::setPassThrough(bool on)
{
    m_state->setPassThrough(on);
    for (auto& [display, panel] : m_panels)
        panel->setClickThrough(on);
    if (on) {
        Toast::show(QStringLiteral("Interactive mode: clicks go to apps"), QStringLiteral("cursorarrow.click.2"),
                    kToastSeconds);
        return;
    }
    if (!m_active)
        return;
    if (!windows().hasCompositor()) {
        // What the user did below the drawings changed the screen: take the picture again.
        for (const auto& [display, view] : m_canvases) {
            QScreen* screen = ScreenCapture::display(display);
            const QList<quint64> ours = {m_panels.at(display)->winId()};
            if (screen)
                view->setBackdrop(ScreenCapture::captureDisplay(screen, ours));
        }
    }
    restoreFocus();
}

void AnnotateController::restoreFocus()
{
    Canvas* canvas = currentCanvas();
    CanvasView* view = viewOf(canvas);
    if (!view)
        return;
    if (auto* panel = qobject_cast<OverlayPanel*>(view->window()))
        panel->makeKey();
    view->setFocus(Qt::OtherFocusReason);
}

void AnnotateController::copyAnnotations()
{
    m_clipboard.clear();
    if (const Canvas* canvas = currentCanvas())
        for (const ItemRef& item : canvas->items())
            m_clipboard.append(*item);
    Toast::show(QString::number(m_clipboard.size()) + QStringLiteral(" annotation(s) copied"),
                QStringLiteral("doc.on.doc"), kToastSeconds);
}

void AnnotateController::pasteAnnotations()
{
    if (m_clipboard.isEmpty())
        return;
    Canvas* target = currentCanvas();
    if (!target)
        return;
    ItemList items = target->items();
    for (const AnnotationItem& original : std::as_const(m_clipboard)) {
        AnnotationItem copy = original.offsetBy(16, -16);
        copy.id = QUuid::createUuid();
        copy.createdAt = m_clock->wall();
        items.append(share(std::move(copy)));
    }
    target->pushUndo();
    target->setItems(std::move(items));
    if (std::any_of(m_clipboard.cbegin(), m_clipboard.cend(), [](const AnnotationItem& i) { return i.autoErase; }))
        target->startAnimating();
}

void AnnotateController::captureScreenshot(bool save)
{
    QScreen* screen = nullptr;
    if (const CanvasView* view = viewOf(currentCanvas()); view && view->window()->windowHandle())
        screen = view->window()->windowHandle()->screen();
    if (!screen)
        screen = Screens::withMouse();
    const bool toolbarWasShown = m_toolbar->isOnScreen();
    m_toolbar->orderOut();
    for (const auto& [display, view] : m_canvases)
        view->canvas().commitText();

    QPointer<QScreen> target(screen);
    // The window server needs a moment to take the toolbar off the screen.
    QTimer::singleShot(80, this, [this, target, toolbarWasShown, save] {
        const QImage image = target ? ScreenCapture::captureDisplay(target, {}) : QImage();
        if (toolbarWasShown)
            m_toolbar->orderFront();
        if (!image.isNull())
            ScreenCapture::deliver(image, save, *m_clock);
        else
            Toast::show(QStringLiteral("Capture failed: allow Screen Recording"),
                        QStringLiteral("exclamationmark.triangle"), kToastSeconds);
    });
}

void AnnotateController::showToolbar()
{
    m_toolbar->show();
}

void AnnotateController::hideToolbar()
{
    m_toolbar->hide();
}

bool AnnotateController::hasToolbar() const
{
    return m_toolbar->exists();
}

void AnnotateController::flipToolbarEdge()
{
    m_toolbar->flipEdge();
}

void AnnotateController::updateToolbarCollapse(QPointF mouse, double now)
{
    m_toolbar->updateCollapse(mouse, now);
}

void AnnotateController::setCollapsed(bool collapsed)
{
    m_toolbar->setCollapsed(collapsed);
}

void AnnotateController::syncToolbarRow()
{
    m_toolbar->sync();
}

void AnnotateController::expandFromPill()
{
    m_toolbar->expandFromPill();
}

void AnnotateController::toggleCheatSheet()
{
    CheatSheet::toggle();
}

void AnnotateController::openSettings()
{
    hide();
    if (m_openSettings)
        m_openSettings();
    else
        Log::info(QStringLiteral("settings requested from the toolbar; no settings window is available"));
}

void AnnotateController::updateText(const std::function<void(AnnotateState&)>& change)
{
    change(*m_state);
    for (const auto& [display, view] : m_canvases)
        view->canvas().applyStyleToActiveText();
}

} // namespace scrivio
