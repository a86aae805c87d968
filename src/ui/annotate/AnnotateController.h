#pragma once

#include "core/annotate/AnnotateState.h"
#include "core/annotate/Canvas.h"
#include "ui/annotate/ToolbarController.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace scrivio {

class CanvasView;
class OverlayPanel;
class ToolbarWindows;

// Annotation mode: one full-screen overlay with a canvas on every display, the shared tool state,
// drawings kept between sessions, the key commands while annotating, click-through while the
// interactive key is held, the toolbar's windows, and copying the drawings out.
class AnnotateController : public QObject, public CanvasController, public ToolbarController {
    Q_OBJECT
public:
    static AnnotateController& shared();
    ~AnnotateController() override;

    AnnotateState& state() { return *m_state; }
    bool isActive() const { return m_active; }

    void show();
    void hide() override;
    // Rebuilds the canvases after a display change, carrying their items over.
    void screensChanged();

    void select(AnnotateTool tool) override;
    void toggleBoard(Board board) override;
    void clearAll() override;
    void undo() override;
    void redo() override;

    // CanvasController
    void setActiveCanvas(Canvas* canvas) override;
    bool handleKey(const KeyEvent& event, Canvas& canvas) override;
    void pollModifiers() override;

    // Staged Escape: drawer, then selection, then cheat sheet, then the session.
    bool handleEscape(Canvas* canvas);

    // Runs every 1/30 s while annotating.
    void poll();
    void setPassThrough(bool on);

    void copyAnnotations();
    void pasteAnnotations();
    void captureScreenshot(bool save) override;

    // The toolbar's windows: the main bar, the row beside it and the collapsed pill.
    void showToolbar();
    void hideToolbar();
    bool hasToolbar() const;
    void flipToolbarEdge() override;
    // The auto-collapse rule for a pointer position (global points, y up) at a time of the monotonic
    // clock.
    void updateToolbarCollapse(QPointF mouse, double now);
    void setCollapsed(bool collapsed);
    void syncToolbarRow();
    ToolbarWindows& toolbarWindows() { return *m_toolbar; }

    // ToolbarController
    void toggleCheatSheet() override;
    void openSettings() override;
    void expandFromPill() override;
    // Opens the settings window once the session has ended; until one is set, the request is logged.
    void setSettingsOpener(std::function<void()> open) { m_openSettings = std::move(open); }

    // The canvas the user last pressed on, else the one under the pointer.
    Canvas* currentCanvas() const;
    CanvasView* viewOf(const Canvas* canvas) const;
    // In the order of the screens.
    QList<CanvasView*> views() const;
    const std::map<quint32, ItemList>& savedItems() const { return m_savedItems; }
    const QList<AnnotationItem>& clipboard() const { return m_clipboard; }

    // Changes the text settings, then restyles what is being typed or selected on every canvas.
    void updateText(const std::function<void(AnnotateState&)>& change) override;

    // For tests: the clock canvases, pastes and the toolbar use.
    void setClock(const Clock* clock);

    // For the self-check: poll() leaves the collapse alone, or takes this pointer position instead of
    // the real one.
    bool debugManualCollapse() const { return m_debugManualCollapse; }
    void setDebugManualCollapse(bool manual) { m_debugManualCollapse = manual; }
    std::optional<QPointF> debugMouse() const { return m_debugMouse; }
    void setDebugMouse(std::optional<QPointF> mouse) { m_debugMouse = mouse; }
    Canvas* debugActiveCanvas() const { return currentCanvas(); }

private:
    AnnotateController();

    void buildPanels();
    void dropPanels();
    void redrawAll();
    AnnotateTool startingTool() const;
    void restoreFocus();

    std::unique_ptr<AnnotateState> m_state;
    const Clock* m_clock;
    bool m_active = false;
    std::map<quint32, std::unique_ptr<OverlayPanel>> m_panels;
    std::map<quint32, CanvasView*> m_canvases;
    std::map<quint32, ItemList> m_savedItems;
    QPointer<QObject> m_activeCanvas;
    std::optional<quint64> m_previousWindow;
    QTimer* m_modifierTimer = nullptr;
    QObject* m_escapeMonitor = nullptr;
    bool m_loggedBackdrop = false;
    QList<AnnotationItem> m_clipboard;
    std::unique_ptr<ToolbarWindows> m_toolbar;
    std::function<void()> m_openSettings;
    bool m_debugManualCollapse = false;
    std::optional<QPointF> m_debugMouse;
};

} // namespace scrivio
