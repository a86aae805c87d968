#pragma once

#include "core/annotate/AnnotationModel.h"

#include <functional>

namespace scrivio {

class AnnotateState;

// What the toolbar's controls ask of the annotation session. The session implements it; tests and the
// preview renderer use a stand-in.
class ToolbarController {
public:
    virtual ~ToolbarController() = default;

    virtual void select(AnnotateTool tool) = 0;
    // Ends the session.
    virtual void hide() = 0;
    virtual void toggleBoard(Board board) = 0;
    virtual void clearAll() = 0;
    // On the canvas the user last pressed on, else the one under the pointer.
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void captureScreenshot(bool save) = 0;
    // Moves the bar to the other screen edge, for this and later sessions.
    virtual void flipToolbarEdge() = 0;
    virtual void toggleCheatSheet() = 0;
    // Ends the session, then opens the settings window.
    virtual void openSettings() = 0;
    // Changes the text settings, then restyles what is being typed or selected on every canvas.
    virtual void updateText(const std::function<void(AnnotateState&)>& change) = 0;
    // The collapsed pill was clicked: the bar comes back at once.
    virtual void expandFromPill() = 0;
};

} // namespace scrivio
