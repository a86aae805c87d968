#pragma once

#include "core/annotate/AnnotationModel.h"
#include "core/annotate/InputEvents.h"

#include <QString>

namespace scrivio {

class AnnotateState;
class Canvas;

// What the key commands of annotation mode reach beyond the canvas and the tool state: the
// session's windows, the shortcuts sheet, screenshots, toasts and the annotation clipboard.
class KeyCommandTarget {
public:
    virtual ~KeyCommandTarget() = default;
    virtual AnnotateState& state() = 0;
    virtual void select(AnnotateTool tool) = 0;
    virtual void toggleBoard(Board board) = 0;
    virtual void toggleToolbar() = 0;
    virtual void toggleCheatSheet() = 0;
    virtual bool isCheatSheetOpen() const = 0;
    virtual void closeCheatSheet() = 0;
    virtual void captureScreenshot(bool save) = 0;
    virtual void copyAnnotations() = 0;
    virtual void pasteAnnotations() = 0;
    // Ends annotation mode.
    virtual void hide() = 0;
    virtual void toast(const QString& text, const QString& symbol) = 0;
    virtual void redrawAll() = 0;
};

// The keys of annotation mode, by the program's key codes: Ctrl is the command key, Super control
// and Alt option.
namespace KeyCommands {

// True when the key was consumed.
bool handle(const KeyEvent& event, Canvas& canvas, KeyCommandTarget& target);
// Staged Escape: drawer, then selection, then cheat sheet, then the session.
bool escape(Canvas* canvas, KeyCommandTarget& target);

} // namespace KeyCommands
} // namespace scrivio
