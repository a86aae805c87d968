#pragma once

#include "core/annotate/AnnotationModel.h"

namespace scrivio {

// Which toolbar window a view fills: the main bar, the collapsed pill, or the contextual row.
struct ToolbarPart {
    enum class Kind { main, pill, row };
    Kind kind = Kind::main;
    ToolbarRow row;

    static ToolbarPart main() { return {}; }
    static ToolbarPart pill() { return {Kind::pill, {}}; }
    static ToolbarPart of(ToolbarRow row) { return {Kind::row, row}; }

    friend bool operator==(const ToolbarPart& a, const ToolbarPart& b)
    {
        return a.kind == b.kind && (a.kind != Kind::row || a.row == b.row);
    }
};

} // namespace scrivio
