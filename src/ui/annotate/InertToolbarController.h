#pragma once

#include "ui/annotate/ToolbarController.h"

namespace scrivio {

// A toolbar controller that does nothing, for toolbar views that are only looked at: pictures of the
// toolbar, and laying one out to know where its controls are.
class InertToolbarController final : public ToolbarController {
public:
    void select(AnnotateTool) override {}
    void hide() override {}
    void toggleBoard(Board) override {}
    void clearAll() override {}
    void undo() override {}
    void redo() override {}
    void captureScreenshot(bool) override {}
    void flipToolbarEdge() override {}
    void toggleCheatSheet() override {}
    void openSettings() override {}
    void updateText(const std::function<void(AnnotateState&)>&) override {}
    void expandFromPill() override {}
};

} // namespace scrivio
