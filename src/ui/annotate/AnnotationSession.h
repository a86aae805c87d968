#pragma once

#include "core/annotate/AnnotationItem.h"
#include "core/annotate/InteractiveHold.h"
#include "platform/ScreenGrabber.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

namespace scrivio {

class AnnotateController;
class AnnotateState;
class Canvas;
class CanvasView;
class Clock;
class OverlayPanel;
class ToolbarWindows;

// One stretch of annotation mode, from show to hide: a full-screen overlay with a canvas on every
// display, the toolbar's windows, the 1/30 s poll of the modifier keys and the toolbar's collapse,
// and the monitor that closes a drawer on Esc. Everything it creates goes with it. The controller
// keeps what outlives it (the tool state, kept drawings, the annotation clipboard).
class AnnotationSession : public QObject {
    Q_OBJECT
public:
    // Builds the canvases with the items kept for each display, gives the keyboard to the one under
    // the pointer and shows the toolbar when the preferences ask for it.
    AnnotationSession(AnnotateController& controller, const Clock& clock, const std::map<quint32, ItemList>& kept);
    // Closes every window of the session. Windows go at the next turn of the event loop: the click or
    // key that ends the session may still be running inside one of them.
    ~AnnotationSession() override;

    // After a display change: new canvases for the displays there are now, each with the items of
    // the display it replaces. The toolbar stays.
    void rebuildCanvases();

    // The canvas the user last pressed on, else the one under the pointer.
    Canvas* currentCanvas() const;
    void setActiveCanvas(Canvas* canvas);
    CanvasView* viewOf(const Canvas* canvas) const;
    // In the order of the screens.
    QList<CanvasView*> views() const;
    // Every display's committed items.
    std::map<quint32, ItemList> items() const;
    void commitText();
    void redrawAll();

    ToolbarWindows& toolbar() { return *m_toolbar; }
    const ToolbarWindows& toolbar() const { return *m_toolbar; }

    // The 1/30 s poll: modifier keys, then the toolbar's collapse for the pointer.
    void poll();
    void pollModifiers();
    void setPassThrough(bool on);
    // The window that was active before the session began, when it was not ours.
    std::optional<quint64> previousWindow() const { return m_previousWindow; }

private:
    void buildCanvases(const std::map<quint32, ItemList>& items);
    void dropCanvases();
    void restoreFocus();

    // First in and last out: captures leave the session's windows out from before the first of them
    // shows until after the last is gone.
    ScreenGrabber::Hold m_captureHold;
    AnnotateController& m_controller;
    AnnotateState& m_state;
    const Clock& m_clock;
    std::map<quint32, QPointer<OverlayPanel>> m_panels;
    std::map<quint32, QPointer<CanvasView>> m_canvases;
    QPointer<QObject> m_activeCanvas;
    InteractiveHold m_hold;
    QPointer<QWidget> m_focusBeforePassThrough;
    std::optional<quint64> m_previousWindow;
    std::unique_ptr<ToolbarWindows> m_toolbar;
};

} // namespace scrivio
