#pragma once

#include "core/annotate/AnnotateState.h"
#include "core/annotate/AnnotationClipboard.h"
#include "core/annotate/Canvas.h"
#include "core/annotate/KeyCommands.h"
#include "ui/annotate/ToolbarController.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace scrivio {

class AnnotationSession;
class Clock;

// Annotation mode's entry points, and what outlives a session: the shared tool state, the drawings
// kept between sessions and the annotation clipboard. show() starts an AnnotationSession, which owns
// the canvases, the toolbar's windows and the poll; hide() ends it. The canvases and the toolbar call
// back here for key commands and the toolbar's controls.
class AnnotateController : public QObject, public CanvasController, public ToolbarController, public KeyCommandTarget {
    Q_OBJECT
public:
    // The program's one instance, on the system clock.
    static AnnotateController& shared();
    explicit AnnotateController(const Clock& clock, QObject* parent = nullptr);
    ~AnnotateController() override;

    AnnotateState& state() override { return *m_state; }
    bool isActive() const { return m_session != nullptr; }
    // The session while annotating, else null.
    AnnotationSession* session() const { return m_session.get(); }

    void show();
    // Commits text being typed, keeps the drawings when the preferences say so, turns the board off
    // and gives the focus back to the window that had it.
    void hide() override;
    // Rebuilds the canvases after a display change, carrying their items over; the toolbar stays
    // unless its display went away.
    void screensChanged();
    // Translucent canvases show black without a compositing manager, and a still picture of the
    // screen would hide what changes below once one runs again: the canvases are built again for
    // what runs now, with their drawings.
    void compositorChanged();

    // ToolbarController
    void select(AnnotateTool tool) override;
    void toggleBoard(Board board) override;
    void clearAll() override;
    void undo() override;
    void redo() override;
    void captureScreenshot(bool save) override;
    void flipToolbarEdge() override;
    void toggleCheatSheet() override;
    void openSettings() override;
    void updateText(const std::function<void(AnnotateState&)>& change) override;
    void expandFromPill() override;

    // CanvasController
    void setActiveCanvas(Canvas* canvas) override;
    bool handleKey(const KeyEvent& event, Canvas& canvas) override;
    void pollModifiers() override;

    // Staged Escape: drawer, then selection, then cheat sheet, then the session.
    bool handleEscape(Canvas* canvas);

    // KeyCommandTarget
    // Tab: the toolbar goes, or comes back.
    void toggleToolbar() override;
    bool isCheatSheetOpen() const override;
    void closeCheatSheet() override;
    void copyAnnotations() override;
    void pasteAnnotations() override;
    void toast(const QString& text, const QString& symbol) override;
    void redrawAll() override;

    const std::map<quint32, ItemList>& savedItems() const { return m_savedItems; }
    const QList<AnnotationItem>& clipboard() const { return m_clipboard.items(); }

    // Opens the settings window once the session has ended; until one is set, the request is logged.
    void setSettingsOpener(std::function<void()> open) { m_openSettings = std::move(open); }

    // Test hooks, for the self-check and the tests: the poll leaves the toolbar's collapse alone, or
    // takes this pointer position instead of the real one.
    struct TestHooks {
        bool manualCollapse = false;
        std::optional<QPointF> mouse;
    };
    TestHooks& testHooks() { return m_testHooks; }

private:
    AnnotateTool startingTool() const;
    void deliverScreenshot(const QImage& image, bool save);
    Canvas* currentCanvas() const;

    const Clock& m_clock;
    std::unique_ptr<AnnotateState> m_state;
    std::map<quint32, ItemList> m_savedItems;
    AnnotationClipboard m_clipboard;
    std::function<void()> m_openSettings;
    TestHooks m_testHooks;
    std::unique_ptr<AnnotationSession> m_session;
};

} // namespace scrivio
