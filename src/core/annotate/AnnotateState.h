#pragma once

#include "core/annotate/AnnotationItem.h"
#include "core/annotate/AnnotationModel.h"

#include <QColor>
#include <QObject>

#include <optional>

namespace scrivio {

// The tool settings shared by the session, every canvas and the toolbar. Some fields persist in the
// settings store on every assignment; changed() is emitted after a field takes a new value.
class AnnotateState : public QObject {
    Q_OBJECT
public:
    explicit AnnotateState(QObject* parent = nullptr);

    // Takes the persisted fields from the settings store again, as after a reset of the settings,
    // without writing them back.
    void readStoredSettings();

    AnnotateTool tool() const { return m_tool; }
    void setTool(AnnotateTool tool);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double width() const { return m_width; }
    void setWidth(double width);
    Board board() const { return m_board; }
    void setBoard(Board board);
    bool fill() const { return m_fill; }
    void setFill(bool fill);
    bool dashed() const { return m_dashed; }
    void setDashed(bool dashed);
    bool autoErase() const { return m_autoErase; }
    void setAutoErase(bool autoErase);
    bool passThrough() const { return m_passThrough; }
    void setPassThrough(bool passThrough);
    bool canUndo() const { return m_canUndo; }
    void setCanUndo(bool canUndo);
    bool canRedo() const { return m_canRedo; }
    void setCanRedo(bool canRedo);
    bool rainbow() const { return m_rainbow; }
    void setRainbow(bool rainbow);
    TextStyle textStyle() const { return m_textStyle; }
    void setTextStyle(TextStyle style);
    TextDesign textDesign() const { return m_textDesign; }
    void setTextDesign(TextDesign design);
    bool textBold() const { return m_textBold; }
    void setTextBold(bool bold);
    double textSize() const { return m_textSize; }
    void setTextSize(double size);
    bool textFocused() const { return m_textFocused; }
    void setTextFocused(bool focused);
    std::optional<ToolbarDrawer> drawer() const { return m_drawer; }
    void setDrawer(std::optional<ToolbarDrawer> drawer);
    bool toolbarAtBottom() const { return m_toolbarAtBottom; }
    void setToolbarAtBottom(bool atBottom);
    bool toolbarCollapsed() const { return m_toolbarCollapsed; }
    void setToolbarCollapsed(bool collapsed);

    // The hue of the rainbow colour, in [0, 1).
    double hue() const { return m_hue; }

    void selectFav(int index);
    void cycleTextDesign();
    void applyTextStyle(AnnotationItem& item) const;
    void adoptTextStyle(const AnnotationItem& item);
    // Moves the rainbow colour on by 0.13 of the hue circle.
    void advanceRainbow();
    std::optional<ToolbarRow> toolbarRow() const;

Q_SIGNALS:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value);

    AnnotateTool m_tool = AnnotateTool::laser;
    QColor m_color;
    double m_width = 1;
    Board m_board = Board::none;
    bool m_fill = false;
    bool m_dashed = false;
    bool m_autoErase = false;
    bool m_passThrough = false;
    bool m_canUndo = false;
    bool m_canRedo = false;
    bool m_rainbow = false;
    TextStyle m_textStyle = TextStyle::outline;
    TextDesign m_textDesign = TextDesign::system;
    bool m_textBold = true;
    double m_textSize = 28;
    bool m_textFocused = false;
    std::optional<ToolbarDrawer> m_drawer;
    bool m_toolbarAtBottom = true;
    bool m_toolbarCollapsed = false;
    double m_hue = 0;
};

} // namespace scrivio
