#pragma once

#include "ui/annotate/ToolbarElement.h"
#include "ui/annotate/ToolbarPart.h"

#include <QSizeF>

#include <vector>

namespace scrivio {

class AnnotateState;
class ToolbarController;

// The controls of one toolbar window, laid out from a snapshot of the state; their actions go to the
// state or the controller.
struct ToolbarContent {
    // In content coordinates: the box of the fitting size, margin included.
    std::vector<ToolbarElement> elements;
    // The elements with the capsule's padding and the transparent margin around it.
    QSizeF size;

    static ToolbarContent build(AnnotateState& state, ToolbarController& controller, ToolbarPart part);
};

} // namespace scrivio
