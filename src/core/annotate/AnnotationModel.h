#pragma once

#include "core/EnumTable.h"

#include <QFont>
#include <QString>

#include <optional>

namespace scrivio {

enum class ItemKind { pen, line, arrow, rect, ellipse, rhombus, highlighter, text, step, redact };

enum class AnnotateTool {
    move,
    pen,
    line,
    arrow,
    rect,
    ellipse,
    rhombus,
    highlighter,
    text,
    step,
    redact,
    laser,
    eraser,
};

enum class TextStyle { plain, outline, pill, subtitle, shadow };
enum class TextDesign { system, rounded, serif, mono };
enum class Board { none, white, black };
enum class ToolbarDrawer { tools, style, more };

template <> std::span<const EnumCase<ItemKind>> enumCases();
template <> std::span<const EnumCase<AnnotateTool>> enumCases();
template <> std::span<const EnumCase<TextStyle>> enumCases();
template <> std::span<const EnumCase<TextDesign>> enumCases();
template <> std::span<const EnumCase<Board>> enumCases();
template <> std::span<const EnumCase<ToolbarDrawer>> enumCases();

namespace Tools {
QString symbol(AnnotateTool tool);
QString key(AnnotateTool tool);
std::optional<ItemKind> kind(AnnotateTool tool);
// A typed character to a tool: F is the pen and O the ellipse, then each tool's own key.
std::optional<AnnotateTool> fromKey(const QString& character);
} // namespace Tools

// What a text look is called: "Simple", "Outline", "Label", "Subtitle", "Shadow".
QString textStyleName(TextStyle style);

inline bool hasBackground(TextStyle style)
{
    return style == TextStyle::pill || style == TextStyle::subtitle;
}

// The font of a text look: heavy when bold, medium otherwise. Sizes are points, which are Qt's
// device-independent pixels. A design whose font family is not installed falls back to the plain
// system font at the same size and weight.
QFont fontFor(TextDesign design, double size, bool bold);

// The contextual row under the toolbar: an open drawer, or the text row.
struct ToolbarRow {
    enum class Type { drawer, text };
    Type type = Type::text;
    ToolbarDrawer drawer = ToolbarDrawer::tools;

    static ToolbarRow text() { return {}; }
    static ToolbarRow of(ToolbarDrawer d) { return {Type::drawer, d}; }

    friend bool operator==(const ToolbarRow& a, const ToolbarRow& b)
    {
        return a.type == b.type && (a.type == Type::text || a.drawer == b.drawer);
    }
};

} // namespace scrivio
