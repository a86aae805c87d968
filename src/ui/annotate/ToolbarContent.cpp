/*
 * Builds the elements of one toolbar part: the collapsed pill, the main row, the text row, or one
 * of the tools, style and more drawers. Each element has an id, tooltip, symbol, on/enabled flags,
 * an action and a paint closure. A Builder reads the state when each element is made, so flags and
 * labels are a snapshot, and the part has to be rebuilt for them to follow later changes. Row
 * stacks the elements left to right with kSpacing between them, then places them once, when all
 * are in. build offsets the row by the margin and padding and adds both to the reported size.
 */
#include "ui/annotate/ToolbarContent.h"

#include "core/Color.h"
#include "core/annotate/AnnotateState.h"
#include "core/annotate/ToolbarGeometry.h"
#include "core/settings/Prefs.h"
#include "ui/annotate/TextStylePreview.h"
#include "ui/annotate/ToolbarController.h"
#include "ui/annotate/ToolbarLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

namespace scrivio {

using namespace ToolbarLook;
using ToolbarGeometry::kMargin;

namespace {

// Gap between neighbouring elements in a Row.
constexpr double kSpacing = 2;
constexpr double kPaddingX = 6;
constexpr double kPaddingY = 5;
constexpr double kButton = 26;

// The pill: horizontal padding, then a colour dot, a gap and a frame for the tool symbol.
constexpr double kPillHeight = 20;
constexpr double kPillPaddingX = 9;
constexpr double kPillSpacing = 5;
constexpr double kPillDot = 7;
constexpr double kPillSymbolFrame = 12;

// Main row tools, in the order shown.
constexpr AnnotateTool kMainTools[] = {
    AnnotateTool::move, AnnotateTool::laser,   AnnotateTool::pen,  AnnotateTool::highlighter, AnnotateTool::arrow,
    AnnotateTool::rect, AnnotateTool::ellipse, AnnotateTool::text, AnnotateTool::step,
};
// Tools that live in the tools drawer; when one is in use, the drawer button shows its symbol.
constexpr AnnotateTool kExtraTools[] = {AnnotateTool::line, AnnotateTool::rhombus, AnnotateTool::redact,
                                        AnnotateTool::eraser};

bool isExtraTool(AnnotateTool tool)
{
    return std::find(std::begin(kExtraTools), std::end(kExtraTools), tool) != std::end(kExtraTools);
}

// A horizontal stack, centred vertically: sizes first, positions once everything is in.
class Row {
public:
    void add(QSizeF size, ToolbarElement element)
    {
        // Only the size is kept here; the position is set in placedAt.
        element.rect = QRectF(QPointF(), size);
        m_items.push_back(std::move(element));
    }
    size_t count() const { return m_items.size(); }
    // Everything added since first answers with one tooltip, over their whole extent.
    void group(size_t first) { m_groups.emplace_back(first, m_items.size()); }

    QSizeF size() const
    {
        // Width sums the elements plus one kSpacing between each pair, with no gap for an empty
        // row; height is the tallest element.
        double width = 0, height = 0;
        for (const ToolbarElement& e : m_items) {
            width += e.rect.width();
            height = std::max(height, e.rect.height());
        }
        width += kSpacing * static_cast<double>(std::max<size_t>(m_items.size(), 1) - 1);
        return {width, height};
    }

    // Moves the elements out, so a Row must not be used after this call. Elements shorter than the
    // row are centred vertically.
    std::vector<ToolbarElement> placedAt(QPointF topLeft)
    {
        const double height = size().height();
        double x = topLeft.x();
        for (ToolbarElement& e : m_items) {
            e.rect.moveTopLeft({x, topLeft.y() + (height - e.rect.height()) / 2});
            // An element answers its tooltip over its own rect unless a group widens it below.
            e.tipRect = e.rect;
            x += e.rect.width() + kSpacing;
        }
        for (const auto& [first, end] : m_groups) {
            // A null QRectF unites to the other rect, so the loop starts from nothing and ends
            // with the group's whole extent.
            QRectF all;
            for (size_t i = first; i < end; ++i)
                all |= m_items[i].rect;
            for (size_t i = first; i < end; ++i)
                m_items[i].tipRect = all;
        }
        return std::move(m_items);
    }

private:
    std::vector<ToolbarElement> m_items;
    std::vector<std::pair<size_t, size_t>> m_groups;
};

QString designName(TextDesign design)
{
    switch (design) {
    case TextDesign::system:
        return QStringLiteral("System");
    case TextDesign::rounded:
        return QStringLiteral("Rounded");
    case TextDesign::serif:
        return QStringLiteral("Serif");
    case TextDesign::mono:
        break;
    }
    // Mono, and any value the switch does not list, share this fallback.
    return QStringLiteral("Mono");
}

// Builds the rows and the pill from a snapshot of the state. Actions hold the state and the controller,
// never the view: an action may end the session and take the view with it.
class Builder {
public:
    Builder(AnnotateState& state, ToolbarController& controller)
        : m_state(&state), m_controller(&controller), m_favourites(Prefs::favColors())
    {}

    Row mainRow() const
    {
        Row row;
        // A 12-wide grip that only paints and explains itself; it has no id or action here.
        row.add({12, kButton},
                {.tooltip = QStringLiteral("Drag to move the toolbar"), .paint = [](QPainter& p, const QRectF& r) {
                     drawSymbol(p, QStringLiteral("circle.grid.2x1.fill"), 9, white(0.35), r.center(), 90);
                 }});
        for (const AnnotateTool tool : kMainTools)
            toolButton(row, tool, false);
        const AnnotateTool current = m_state->tool();
        const bool extra = isExtraTool(current);
        // When an extra tool is in use, the drawer button takes that tool's symbol and the accent
        // fill; otherwise it shows a chevron.
        drawerButton(row, ToolbarDrawer::tools, extra ? Tools::symbol(current) : QStringLiteral("chevron.down"), extra,
                     QStringLiteral("More tools: line, diamond, blur, eraser"));
        divider(row);
        colorButton(row);
        AnnotateState* state = m_state;
        ToolbarController* controller = m_controller;
        iconButton(
            row, QStringLiteral("undo"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo Ctrl+Z"), kButton,
            [controller] { controller->undo(); }, state->canUndo());
        drawerButton(row, ToolbarDrawer::more, QStringLiteral("ellipsis"), false,
                     QStringLiteral("Boards, screenshots, clear, help, settings"));
        // A 22 by 22 round button, centred vertically in the kButton-high row.
        row.add({22, 22}, {.id = QStringLiteral("exit"),
                           .tooltip = QStringLiteral("Exit annotation (Esc)"),
                           .symbol = QStringLiteral("xmark"),
                           .action = [controller] { controller->hide(); },
                           .paint =
                               [](QPainter& p, const QRectF& r) {
                                   p.save();
                                   p.setPen(Qt::NoPen);
                                   p.setBrush(white(0.14));
                                   p.drawEllipse(r);
                                   p.restore();
                                   drawSymbol(p, QStringLiteral("xmark"), 10, white(0.9), r.center());
                               }});
        return row;
    }

    Row toolsDrawer() const
    {
        Row row;
        for (const AnnotateTool tool : kExtraTools)
            toolButton(row, tool, true);
        return row;
    }

    Row styleDrawer() const
    {
        Row row;
        swatches(row, 24, true);
        divider(row);
        AnnotateState* state = m_state;
        // Each call returns an action that moves the width by delta within 1 to 40: 40 + 1 stays
        // 40.
        const auto step = [state](double delta) {
            return [state, delta] { state->setWidth(std::clamp(state->width() + delta, 1.0, 40.0)); };
        };
        stepper(row, QStringLiteral("width"), QStringLiteral("Width  [  ]"),
                QString::number(std::lround(state->width())) + QStringLiteral(" px"), step(-1), step(1));
        divider(row);
        // Fill, dashed and auto-erase flip the state directly, not through the controller.
        toggleButton(row, QStringLiteral("fill"), QStringLiteral("square.fill"), state->fill(),
                     QStringLiteral("Filled shapes (G)"), [state] { state->setFill(!state->fill()); });
        toggleButton(row, QStringLiteral("dashed"), QStringLiteral("line.3.horizontal.decrease"), state->dashed(),
                     QStringLiteral("Dashed (V)"), [state] { state->setDashed(!state->dashed()); });
        toggleButton(row, QStringLiteral("autoErase"), QStringLiteral("timer"), state->autoErase(),
                     QStringLiteral("Auto-erase (Z)"), [state] { state->setAutoErase(!state->autoErase()); });
        return row;
    }

    Row moreDrawer() const
    {
        Row row;
        const AnnotateState* state = m_state;
        ToolbarController* controller = m_controller;
        // Board buttons only ask the controller to toggle; their lit state comes from the board at
        // build time.
        toggleButton(row, QStringLiteral("board.white"), QStringLiteral("rectangle.fill"),
                     state->board() == Board::white, QStringLiteral("Whiteboard (W)"),
                     [controller] { controller->toggleBoard(Board::white); });
        toggleButton(row, QStringLiteral("board.black"), QStringLiteral("rectangle.inset.filled"),
                     state->board() == Board::black, QStringLiteral("Blackboard (K)"),
                     [controller] { controller->toggleBoard(Board::black); });
        divider(row);
        iconButton(
            row, QStringLiteral("redo"), QStringLiteral("arrow.uturn.forward"), QStringLiteral("Redo Ctrl+Shift+Z"),
            kButton, [controller] { controller->redo(); }, state->canRedo());
        iconButton(row, QStringLiteral("clear"), QStringLiteral("trash"), QStringLiteral("Clear all Ctrl+Backspace"),
                   kButton, [controller] { controller->clearAll(); });
        divider(row);
        iconButton(row, QStringLiteral("copy"), QStringLiteral("camera.viewfinder"),
                   QStringLiteral("Copy screenshot (Ctrl+C)"), kButton,
                   [controller] { controller->captureScreenshot(false); });
        iconButton(row, QStringLiteral("save"), QStringLiteral("square.and.arrow.down"),
                   QStringLiteral("Save screenshot (Ctrl+S)"), kButton,
                   [controller] { controller->captureScreenshot(true); });
        divider(row);
        const bool atBottom = state->toolbarAtBottom();
        // The icon and tooltip name the other edge, chosen from where the toolbar is now.
        iconButton(row, QStringLiteral("flip"),
                   atBottom ? QStringLiteral("arrow.up.to.line") : QStringLiteral("arrow.down.to.line"),
                   atBottom ? QStringLiteral("Move toolbar to top") : QStringLiteral("Move toolbar to bottom"), kButton,
                   [controller] { controller->flipToolbarEdge(); });
        iconButton(row, QStringLiteral("help"), QStringLiteral("questionmark.circle"),
                   QStringLiteral("All shortcuts (?)"), kButton, [controller] { controller->toggleCheatSheet(); });
        iconButton(row, QStringLiteral("settings"), QStringLiteral("gearshape"), QStringLiteral("Settings"), kButton,
                   [controller] { controller->openSettings(); });
        return row;
    }

    Row textRow() const
    {
        Row row;
        // One chip per enumerated text style, in enum order.
        for (const auto& style : enumCases<TextStyle>())
            styleChip(row, style.value);
        divider(row);
        fontButton(row);
        ToolbarController* controller = m_controller;
        const AnnotateState* state = m_state;
        toggleButton(row, QStringLiteral("bold"), QStringLiteral("bold"), state->textBold(), QStringLiteral("Bold"),
                     [controller] { controller->updateText([](AnnotateState& s) { s.setTextBold(!s.textBold()); }); });
        const auto step = [controller](double delta) {
            return [controller, delta] {
                controller->updateText(
                    [delta](AnnotateState& s) { s.setTextSize(std::clamp(s.textSize() + delta, 10.0, 160.0)); });
            };
        };
        stepper(row, QStringLiteral("size"), QStringLiteral("Text size  [  ]"),
                QString::number(std::lround(state->textSize())), step(-4), step(4));
        divider(row);
        swatches(row, 20, false);
        return row;
    }

    // The collapsed pill: one button, the colour in use and the tool's symbol.
    ToolbarElement pill() const
    {
        const AnnotateTool tool = m_state->tool();
        QColor dot = m_state->color();
        // The laser shows the laser colour from preferences instead of the drawing colour, and
        // white when that preference is unset.
        if (tool == AnnotateTool::laser) {
            const QString laser = Prefs::stringFor(Pref::annotateLaserColor);
            dot = hex(laser.isNull() ? QStringLiteral("#FFFFFF") : laser);
        }
        const QString symbol = Tools::symbol(tool);
        ToolbarController* controller = m_controller;
        // Width is the padding on both sides, the dot, the gap and the symbol frame: 2 * 9 + 7 + 5
        // + 12 = 42.
        const double width = 2 * kPillPaddingX + kPillDot + kPillSpacing + kPillSymbolFrame;
        // The pill sits at the margin; build adds the margin on both sides for the part's size.
        return {.id = QStringLiteral("pill"),
                .tooltip = QStringLiteral("Move the pointer closer to show the toolbar"),
                .symbol = symbol,
                .rect = QRectF(kMargin, kMargin, width, kPillHeight),
                .action = [controller] { controller->expandFromPill(); },
                .paint =
                    [dot, symbol](QPainter& p, const QRectF& r) {
                        const double y = r.center().y();
                        const double x = r.left() + kPillPaddingX;
                        p.save();
                        p.setPen(Qt::NoPen);
                        p.setBrush(dot);
                        p.drawEllipse(QPointF(x + kPillDot / 2, y), kPillDot / 2, kPillDot / 2);
                        p.restore();
                        drawSymbol(p, symbol, 9, white(0.75), {x + kPillDot + kPillSpacing + kPillSymbolFrame / 2, y});
                    }};
    }

private:
    std::function<void()> toggle(ToolbarDrawer drawer) const
    {
        AnnotateState* state = m_state;
        return [state, drawer] {
            // Clicking the open drawer's button closes it; clicking another button replaces the
            // open drawer with that one.
            state->setDrawer(state->drawer() == drawer ? std::nullopt : std::optional<ToolbarDrawer>(drawer));
        };
    }

    void toolButton(Row& row, AnnotateTool tool, bool labelled) const
    {
        const bool current = m_state->tool() == tool;
        const QString symbol = Tools::symbol(tool);
        const QString name = label(tool);
        const QFont font = uiFont(11, QFont::Medium);
        const double symbolWidth = symbolBox(13);
        // Labelled buttons (the drawer's) are 7 + symbol + 5 + text + 7 wide; unlabelled ones are
        // square.
        const double width = labelled ? 7 + symbolWidth + 5 + textWidth(font, name) + 7 : kButton;
        ToolbarController* controller = m_controller;
        row.add({width, kButton},
                {.id = u"tool." + rawValue(tool),
                 .tooltip = name + u" (" + Tools::key(tool) + u')',
                 .symbol = symbol,
                 .on = current,
                 .action = [controller, tool] { controller->select(tool); },
                 .paint =
                     [=](QPainter& p, const QRectF& r) {
                         fillRounded(p, r, current ? accent() : Qt::transparent);
                         const QColor ink = white(current ? 1.0 : 0.8);
                         if (!labelled) {
                             drawSymbol(p, symbol, 13, ink, r.center());
                             return;
                         }
                         drawSymbol(p, symbol, 13, ink, {r.left() + 7 + symbolWidth / 2, r.center().y()});
                         p.setFont(font);
                         p.setPen(ink);
                         p.drawText(QRectF(r.left() + 7 + symbolWidth + 5, r.top(), r.width(), r.height()),
                                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
                     }});
    }

    void drawerButton(Row& row, ToolbarDrawer drawer, const QString& symbol, bool active, const QString& help) const
    {
        const bool open = m_state->drawer() == drawer;
        // The accent of an extra tool in use wins over the lighter fill of an open drawer.
        const QColor background = active ? accent() : open ? white(0.2) : QColor(Qt::transparent);
        const QColor ink = white(active || open ? 1.0 : 0.75);
        row.add({kButton, kButton}, {.id = u"drawer." + rawValue(drawer),
                                     .tooltip = help,
                                     .symbol = symbol,
                                     .on = open,
                                     .action = toggle(drawer),
                                     .paint = [=](QPainter& p, const QRectF& r) {
                                         fillRounded(p, r, background);
                                         drawSymbol(p, symbol, 12, ink, r.center());
                                     }});
    }

    void iconButton(Row& row, const QString& id, const QString& symbol, const QString& help, double width,
                    std::function<void()> action, bool enabled = true) const
    {
        row.add({width, kButton}, {.id = id,
                                   .tooltip = help,
                                   .symbol = symbol,
                                   .enabled = enabled,
                                   .action = std::move(action),
                                   .paint = [symbol](QPainter& p, const QRectF& r) {
                                       drawSymbol(p, symbol, 12, white(0.85), r.center());
                                   }});
    }

    void toggleButton(Row& row, const QString& id, const QString& symbol, bool on, const QString& help,
                      std::function<void()> action) const
    {
        row.add({kButton, kButton}, {.id = id,
                                     .tooltip = help,
                                     .symbol = symbol,
                                     .on = on,
                                     .action = std::move(action),
                                     .paint = [symbol, on](QPainter& p, const QRectF& r) {
                                         // The fill and the ink both show the on state taken at
                                         // build time.
                                         fillRounded(p, r, on ? white(0.22) : QColor(Qt::transparent));
                                         drawSymbol(p, symbol, 12, white(on ? 1.0 : 0.7), r.center());
                                     }});
    }

    static void divider(Row& row)
    {
        // 9 wide with a 1-wide line painted in its middle.
        row.add({1 + 2 * 4, 18},
                {.paint = [](QPainter& p, const QRectF& r) { p.fillRect(centred(r, 1, r.height()), white(0.12)); }});
    }

    void stepper(Row& row, const QString& id, const QString& help, const QString& value, std::function<void()> minus,
                 std::function<void()> plus) const
    {
        // Minus, value and plus make one group, so all three answer with one tooltip over their
        // whole extent.
        const size_t first = row.count();
        iconButton(row, id + u".minus", QStringLiteral("minus"), help, 22, std::move(minus));
        const QFont font = uiFont(11, QFont::DemiBold);
        // The value label is at least 22 wide, and it has no id or action.
        row.add({std::max(22.0, textWidth(font, value)), kButton},
                {.tooltip = help, .paint = [font, value](QPainter& p, const QRectF& r) {
                     p.setFont(font);
                     p.setPen(white(0.85));
                     // Widened by a point on each side so a measured width does not clip its
                     // glyphs.
                     p.drawText(r.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextSingleLine, value);
                 }});
        iconButton(row, id + u".plus", QStringLiteral("plus"), help, 22, std::move(plus));
        row.group(first);
    }

    void colorButton(Row& row) const
    {
        const bool open = m_state->drawer() == ToolbarDrawer::style;
        const bool rainbow = m_state->rainbow();
        const QColor color = m_state->color();
        row.add({kButton, kButton}, {.id = QStringLiteral("style"),
                                     .tooltip = QStringLiteral("Color and width (1–5, [ ])"),
                                     .on = open,
                                     .action = toggle(ToolbarDrawer::style),
                                     .paint = [=](QPainter& p, const QRectF& r) {
                                         fillRounded(p, r, open ? white(0.2) : QColor(Qt::transparent));
                                         // The dot shows rainbow or the current colour, and the
                                         // lighter fill shows whether the style drawer is open.
                                         drawColorDot(p, r.center(), 16, rainbow, color);
                                     }});
    }

    void swatches(Row& row, double slot, bool withRainbow) const
    {
        const bool rainbow = m_state->rainbow();
        const QString current = hexString(m_state->color());
        ToolbarController* controller = m_controller;
        for (int i = 0; i < m_favourites.size(); ++i) {
            const QColor color = m_favourites[i];
            // Colours are compared by hex string, so two favourites with the same value both show
            // as selected; in rainbow mode none are.
            const bool selected = !rainbow && hexString(color) == current;
            row.add({slot, kButton},
                    {.id = u"swatch." + QString::number(i),
                     .tooltip = u"Color " + QString::number(i + 1),
                     .on = selected,
                     .action = [controller, i] { controller->updateText([i](AnnotateState& s) { s.selectFav(i); }); },
                     .paint =
                         [color, selected](QPainter& p, const QRectF& r) {
                             p.save();
                             p.setPen(Qt::NoPen);
                             p.setBrush(color);
                             p.drawEllipse(r.center(), 8, 8);
                             p.restore();
                             if (selected)
                                 drawRing(p, r.center(), 8 + 2.5, 2);
                         }});
        }
        if (!withRainbow)
            return;
        AnnotateState* state = m_state;
        row.add({24, kButton}, {.id = QStringLiteral("rainbow"),
                                .tooltip = QStringLiteral("Rainbow (0)"),
                                .on = rainbow,
                                .action =
                                    [state] {
                                        // Turning rainbow on also advances it once; turning it off
                                        // leaves the colour alone.
                                        const bool on = !state->rainbow();
                                        state->setRainbow(on);
                                        if (on)
                                            state->advanceRainbow();
                                    },
                                .paint =
                                    [rainbow](QPainter& p, const QRectF& r) {
                                        drawColorDot(p, r.center(), 16, true, {});
                                        if (rainbow)
                                            drawRing(p, r.center(), 8 + 2.5, 2);
                                    }});
    }

    void styleChip(Row& row, TextStyle style) const
    {
        const bool selected = m_state->textStyle() == style;
        // In rainbow mode the chip uses the rainbow preview colour instead of the current colour.
        const TextStylePreview preview{style, m_state->rainbow() ? rainbowPreviewColor() : m_state->color()};
        ToolbarController* controller = m_controller;
        row.add({30, kButton},
                {.id = u"textStyle." + rawValue(style),
                 .tooltip = u"Style: " + textStyleName(style),
                 .on = selected,
                 .action = [controller,
                            style] { controller->updateText([style](AnnotateState& s) { s.setTextStyle(style); }); },
                 .paint =
                     [preview, selected](QPainter& p, const QRectF& r) {
                         fillRounded(p, r, white(selected ? 0.22 : 0.06));
                         if (selected) {
                             QPainterPath outline;
                             // Inset by half the 1.5 pen, with the corner radius shrunk to match,
                             // so the outline stays inside the chip.
                             outline.addRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), kCorner - 0.75,
                                                    kCorner - 0.75);
                             p.strokePath(outline, QPen(accent(), 1.5));
                         }
                         const QSizeF size = TextStylePreview::size;
                         preview.draw(p, centred(r, size.width(), size.height()).topLeft());
                     }});
    }

    void fontButton(Row& row) const
    {
        const TextDesign design = m_state->textDesign();
        const QFont font = fontFor(design, 11, true);
        const QString name = designName(design);
        ToolbarController* controller = m_controller;
        row.add({64, kButton},
                {.id = QStringLiteral("font"),
                 .tooltip = QStringLiteral("Font (click to change)"),
                 .action = [controller] { controller->updateText([](AnnotateState& s) { s.cycleTextDesign(); }); },
                 .paint =
                     [font, name](QPainter& p, const QRectF& r) {
                         fillRounded(p, r, white(0.08));
                         p.setFont(font);
                         p.setPen(Qt::white);
                         // The design name is cut with an ellipsis to the chip width less 4.
                         const QString shown = QFontMetricsF(font).elidedText(name, Qt::ElideRight, r.width() - 4);
                         p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, shown);
                     }});
    }

    AnnotateState* m_state;
    ToolbarController* m_controller;
    QList<QColor> m_favourites;
};

} // namespace

ToolbarContent ToolbarContent::build(AnnotateState& state, ToolbarController& controller, ToolbarPart part)
{
    const Builder builder(state, controller);
    // The pill is built alone; its size is its rect plus the margin on each side.
    if (part.kind == ToolbarPart::Kind::pill) {
        ToolbarElement pill = builder.pill();
        const QSizeF size = pill.rect.size() + QSizeF(2 * kMargin, 2 * kMargin);
        return {{std::move(pill)}, size};
    }
    Row row;
    if (part.kind == ToolbarPart::Kind::main) {
        row = builder.mainRow();
    } else if (part.row.type == ToolbarRow::Type::text) {
        row = builder.textRow();
    } else {
        switch (part.row.drawer) {
        case ToolbarDrawer::tools:
            row = builder.toolsDrawer();
            break;
        case ToolbarDrawer::style:
            row = builder.styleDrawer();
            break;
        case ToolbarDrawer::more:
            row = builder.moreDrawer();
            break;
        }
    }
    const QSizeF inner = row.size();
    // The size is read before placedAt, since placedAt moves the row's elements out.
    return {row.placedAt({kMargin + kPaddingX, kMargin + kPaddingY}),
            inner + QSizeF(2 * (kMargin + kPaddingX), 2 * (kMargin + kPaddingY))};
}

} // namespace scrivio
