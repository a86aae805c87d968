#pragma once

#include "AnnotateState.h"
#include "Canvas.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace scrivio {

class CanvasView;
class OverlayPanel;

// Annotation mode: one full-screen overlay with a canvas on every display, the shared tool state,
// drawings kept between sessions, the key commands while annotating, click-through while the
// interactive key is held, and copying the drawings out.
class AnnotateController : public QObject, public CanvasController {
    Q_OBJECT
public:
    static AnnotateController& shared();
    ~AnnotateController() override;

    AnnotateState& state() { return *m_state; }
    bool isActive() const { return m_active; }

    void show();
    void hide();
    // Rebuilds the canvases after a display change, carrying their items over.
    void screensChanged();

    void select(AnnotateTool tool);
    void toggleBoard(Board board);
    void clearAll();
    void undo();
    void redo();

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
    void captureScreenshot(bool save);

    // The toolbar's windows; the session only shows and hides them.
    void showToolbar();
    void hideToolbar();
    bool hasToolbar() const { return m_toolbarShown; }

    // The canvas the user last pressed on, else the one under the pointer.
    Canvas* currentCanvas() const;
    CanvasView* viewOf(const Canvas* canvas) const;
    // In the order of the screens.
    QList<CanvasView*> views() const;
    const std::map<quint32, ItemList>& savedItems() const { return m_savedItems; }
    const QList<AnnotationItem>& clipboard() const { return m_clipboard; }

    // Changes the text settings, then restyles what is being typed or selected on every canvas.
    void updateText(const std::function<void(AnnotateState&)>& change);

    // For tests: the clock canvases and pastes use.
    void setClock(const Clock* clock) { m_clock = clock; }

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
    bool m_toolbarShown = false;
};

} // namespace scrivio
