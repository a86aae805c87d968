/*
 * Holds the annotation tool settings as one QObject that the session, canvases and toolbar read.
 * Stored values are loaded from Prefs at construction, and every setter goes through assign(),
 * which emits changed() only when the value really differs. Some setters also write their value to
 * Prefs on every call. The helper methods are built from those setters: picking a favourite,
 * adopting an item's text style and stepping the rainbow all end in setColor, and toolbarRow
 * derives the toolbar's extra row from the collapsed flag, the open drawer, the tool and text
 * focus.
 */
#include "core/annotate/AnnotateState.h"

#include "core/Color.h"
#include "core/settings/Prefs.h"

#include <cmath>

namespace scrivio {

AnnotateState::AnnotateState(QObject* parent) : QObject(parent)
{
    // Runs before any observer can be connected, so the changed() signals it emits while replacing
    // the defaults reach no one.
    readStoredSettings();
}

void AnnotateState::readStoredSettings()
{
    const QString storedColor = Prefs::stringFor(Pref::annotateCurrentColor);
    // A null string means no colour was ever stored, and white is used then.
    assign(m_color, hex(storedColor.isNull() ? QStringLiteral("#FFFFFF") : storedColor));
    // Weights below 1 are raised to 1, so a stored 0.5 or a missing value gives a 1 point line.
    assign(m_width, std::max(Prefs::doubleFor(Pref::annotateLineWeight), 1.0));
    assign(m_dashed, Prefs::boolFor(Pref::annotateDashed));
    assign(m_autoErase, Prefs::boolFor(Pref::annotateAutoErase));
    // An unrecognised stored string falls back to the case passed here, as it does for the design
    // below.
    assign(m_textStyle, fromRaw(Prefs::stringFor(Pref::annotateTextStyle), TextStyle::outline));
    assign(m_textDesign, fromRaw(Prefs::stringFor(Pref::annotateTextDesign), TextDesign::system));
    assign(m_textBold, Prefs::boolFor(Pref::annotateTextBold));
    // Stored text sizes below 10 are raised to 10, so a stored 8 reads back as 10.
    assign(m_textSize, std::max(Prefs::doubleFor(Pref::annotateTextSize), 10.0));
}

// Persisted fields are written on every assignment by their setters; observers only hear of real
// changes, since all they do is redraw.
template <typename T> void AnnotateState::assign(T& field, const T& value)
{
    // Equality is T's own, so for the optional drawer, closing and reopening the same drawer both
    // count as changes.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void AnnotateState::setTool(AnnotateTool tool)
{
    assign(m_tool, tool);
}

void AnnotateState::setColor(const QColor& color)
{
    assign(m_color, color);
    // Written even when assign found no change.
    Prefs::setString(Pref::annotateCurrentColor, hexString(color));
}

void AnnotateState::setWidth(double width)
{
    assign(m_width, width);
    Prefs::setDouble(Pref::annotateLineWeight, width);
}

void AnnotateState::setBoard(Board board)
{
    assign(m_board, board);
}
void AnnotateState::setFill(bool fill)
{
    assign(m_fill, fill);
}
void AnnotateState::setDashed(bool dashed)
{
    assign(m_dashed, dashed);
}

void AnnotateState::setAutoErase(bool autoErase)
{
    assign(m_autoErase, autoErase);
    Prefs::setBool(Pref::annotateAutoErase, autoErase);
}

void AnnotateState::setPassThrough(bool passThrough)
{
    assign(m_passThrough, passThrough);
}
void AnnotateState::setCanUndo(bool canUndo)
{
    assign(m_canUndo, canUndo);
}
void AnnotateState::setCanRedo(bool canRedo)
{
    assign(m_canRedo, canRedo);
}
void AnnotateState::setRainbow(bool rainbow)
{
    assign(m_rainbow, rainbow);
}

void AnnotateState::setTextStyle(TextStyle style)
{
    assign(m_textStyle, style);
    Prefs::setString(Pref::annotateTextStyle, rawValue(style));
}

void AnnotateState::setTextDesign(TextDesign design)
{
    assign(m_textDesign, design);
    Prefs::setString(Pref::annotateTextDesign, rawValue(design));
}

void AnnotateState::setTextBold(bool bold)
{
    assign(m_textBold, bold);
    Prefs::setBool(Pref::annotateTextBold, bold);
}

void AnnotateState::setTextSize(double size)
{
    assign(m_textSize, size);
    Prefs::setDouble(Pref::annotateTextSize, size);
}

void AnnotateState::setTextFocused(bool focused)
{
    assign(m_textFocused, focused);
}
void AnnotateState::setDrawer(std::optional<ToolbarDrawer> drawer)
{
    assign(m_drawer, drawer);
}
void AnnotateState::setToolbarAtBottom(bool atBottom)
{
    assign(m_toolbarAtBottom, atBottom);
}
void AnnotateState::setToolbarCollapsed(bool collapsed)
{
    assign(m_toolbarCollapsed, collapsed);
}

void AnnotateState::selectFav(int index)
{
    const QList<QColor> favourites = Prefs::favColors();
    // The favourites are re-read from Prefs on each call, and an index outside them does nothing
    // at all.
    if (index < 0 || index >= favourites.size())
        return;
    // Rainbow mode is switched off before the chosen colour is set.
    setRainbow(false);
    setColor(favourites[index]);
}

void AnnotateState::cycleTextDesign()
{
    const auto designs = enumCases<TextDesign>();
    // Treats the enum's underlying value as its position in enumCases and wraps at the end. With
    // three designs, position 2 moves to 0.
    const auto next = (static_cast<size_t>(m_textDesign) + 1) % designs.size();
    setTextDesign(designs[next].value);
}

void AnnotateState::applyTextStyle(AnnotationItem& item) const
{
    item.color = m_color;
    item.fontSize = m_textSize;
    item.textStyle = m_textStyle;
    item.textDesign = m_textDesign;
    item.bold = m_textBold;
    // An empty fontName makes the item's font() follow the text design rather than a named family.
    item.fontName.clear();
}

void AnnotateState::adoptTextStyle(const AnnotationItem& item)
{
    // Each setter below persists its value, so editing an existing text also changes the defaults
    // for new text.
    setRainbow(false);
    setColor(item.color);
    setTextSize(item.fontSize);
    setTextStyle(item.textStyle);
    setTextDesign(item.textDesign);
    setTextBold(item.bold);
}

void AnnotateState::advanceRainbow()
{
    // Steps the hue by 0.13 and wraps it, so 0.91 becomes 0.04, with saturation 0.85 and full
    // value.
    m_hue = std::fmod(m_hue + 0.13, 1.0);
    setColor(QColor::fromHsvF(static_cast<float>(m_hue), 0.85f, 1.0f));
}

std::optional<ToolbarRow> AnnotateState::toolbarRow() const
{
    // Collapsed hides every row. Otherwise an open drawer wins over the text row, which shows for
    // the text tool or a focused text field.
    if (m_toolbarCollapsed)
        return std::nullopt;
    if (m_drawer)
        return ToolbarRow::of(*m_drawer);
    if (m_tool == AnnotateTool::text || m_textFocused)
        return ToolbarRow::text();
    return std::nullopt;
}

} // namespace scrivio
