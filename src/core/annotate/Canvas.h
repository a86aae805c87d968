#pragma once

#include "core/annotate/AnnotateState.h"
#include "core/annotate/AnnotationItem.h"
#include "core/annotate/InputEvents.h"
#include "core/annotate/LaserTrail.h"
#include "core/annotate/TextEditor.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace scrivio {

class Canvas;
class Clock;

// What a canvas needs of the annotation session.
class CanvasController {
public:
    virtual ~CanvasController() = default;
    virtual void setActiveCanvas(Canvas* canvas) = 0;
    // True when the key was consumed.
    virtual bool handleKey(const KeyEvent& event, Canvas& canvas) = 0;
    virtual void pollModifiers() = 0;
};

// What a canvas needs of the window it fills. A canvas without a host still edits; it only skips
// the window's focus changes and never pixelates.
class CanvasHost {
public:
    struct Placement {
        QPointF origin; // the window's bottom-left corner in global points (y up)
        quint32 displayID = 0;
    };

    virtual ~CanvasHost() = default;
    virtual bool isKeyWindow() const = 0;
    // Makes the window key and the canvas its focus.
    virtual void makeKeyAndFocus() = 0;
    // Where the window is, when it is on a screen.
    virtual std::optional<Placement> placement() const = 0;
    virtual bool isPrimaryButtonDown() const = 0;
    virtual std::unique_ptr<TextEditor> createTextEditor() = 0;
};

// Calls tick at the display rate until destroyed.
class FrameTicker {
public:
    virtual ~FrameTicker() = default;
};

using TickerFactory = std::function<std::unique_ptr<FrameTicker>(std::function<void()> tick)>;
// Given a global rectangle, a display and whether to leave this program's windows out, delivers the
// pixelated picture of that region later on the main thread, or a null image.
using PixelatedRegion = std::function<void(const QRectF& globalRect, quint32 displayID, bool excludingApp,
                                           std::function<void(const QImage&)> done)>;

struct CanvasServices {
    const Clock* clock = nullptr; // the system clock when none is given
    TickerFactory makeTicker;     // a 60 Hz timer when none is given
    PixelatedRegion pixelatedRegion;
};

// The editing logic of one display's canvas: items, history, the draft, the selection, the text
// being typed and the laser trail. All coordinates are canvas points, y up. The widget that shows it
// feeds it events and paints what it holds.
class Canvas : public QObject {
    Q_OBJECT
public:
    using Services = CanvasServices;

    struct Press {
        QUuid id;
        QPointF origin;
        bool moved = false;
        bool reEditOnClick = false;
    };

    static constexpr int kHistoryLimit = 300;

    Canvas(const QSizeF& size, AnnotateState& state, Services services = {}, QObject* parent = nullptr);
    ~Canvas() override;

    AnnotateState& state() const { return m_state; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size) { m_size = size; }
    CanvasController* controller() const { return m_controller; }
    void setController(CanvasController* controller) { m_controller = controller; }
    CanvasHost* host() const { return m_host; }
    void setHost(CanvasHost* host) { m_host = host; }
    const Clock& clock() const { return *m_clock; }

    const ItemList& items() const { return m_items; }
    void setItems(ItemList items);
    const QList<ItemList>& undoStack() const { return m_undoStack; }
    const QList<ItemList>& redoStack() const { return m_redoStack; }
    const std::optional<AnnotationItem>& draft() const { return m_draft; }
    std::optional<QUuid> selectedID() const { return m_selectedID; }
    void setSelectedID(std::optional<QUuid> id);
    const std::optional<Press>& press() const { return m_press; }
    std::optional<QUuid> clickCreatedID() const { return m_clickCreatedID; }
    std::optional<QPointF> mouseLocation() const { return m_mouseLocation; }
    const LaserTrail& laser() const { return m_laser; }
    TextEditor* editor() const { return m_editor.get(); }

    // The item with this id, or none.
    ItemRef item(const QUuid& id) const;
    // The topmost item hit at p, of any kind or of text only.
    ItemRef topmostHit(QPointF p, double tolerance, bool textOnly = false) const;
    qsizetype indexOf(const QUuid& id) const;

    void pushUndo();
    void undo();
    void redo();
    void clear();
    bool deleteSelection();
    void syncHistoryFlags();

    // Text editing.
    void beginText(QPointF at, const QString& initial, std::optional<bool> autoErase);
    void reEdit(const QUuid& id);
    void commitText();
    void layoutEditor();
    std::optional<AnnotationItem> editorItem() const;
    void applyStyleToActiveText();
    bool selectionIsText() const;
    // From the editor: its text changed; Escape or Return was pressed (true when consumed).
    void editorTextChanged();
    bool editorCancel();
    bool editorInsertNewline(Modifiers modifiers);

    // Input, in canvas points.
    void mouseDown(const PointerEvent& event);
    void mouseDragged(const PointerEvent& event);
    void mouseUp(const PointerEvent& event);
    void rightMouseDown(const PointerEvent& event);
    void scrollWheel(const ScrollEvent& event);
    void mouseMoved(QPointF location);
    void mouseExited();
    // True when the session consumed the key; otherwise the widget's own handling runs.
    bool keyDown(const KeyEvent& event);
    void flagsChanged();

    AnnotationItem makeItem(ItemKind kind, QPointF at, Modifiers flags) const;
    // Shift held: squares and circles for shapes, multiples of 45 degrees for the rest.
    static QPointF constrain(ItemKind kind, QPointF start, QPointF p);
    void erase(QPointF at);

    // Auto-erase: the opacity an item draws with now.
    double opacity(const AnnotationItem& item) const;

    bool isAnimating() const { return m_ticker != nullptr; }
    void startAnimating();
    void stopAnimating();
    void tick();

Q_SIGNALS:
    // Something visible changed; the widget repaints.
    void needsDisplay();

private:
    void redraw() { Q_EMIT needsDisplay(); }
    void replaceItem(qsizetype index, AnnotationItem item);
    void pixelate(const QUuid& id);
    void setTextFocused(bool focused);
    void takeSnapshot(const ItemList& snapshot);
    void restoreFocusAfterEditor();

    AnnotateState& m_state;
    Services m_services;
    const Clock* m_clock;
    QSizeF m_size;
    CanvasController* m_controller = nullptr;
    CanvasHost* m_host = nullptr;

    ItemList m_items;
    QList<ItemList> m_undoStack;
    QList<ItemList> m_redoStack;
    std::optional<AnnotationItem> m_draft;
    std::optional<QPointF> m_dragStart;
    std::optional<QUuid> m_selectedID;
    std::optional<Press> m_press;
    std::optional<QUuid> m_clickCreatedID;
    std::optional<QPointF> m_lastDragPoint;
    bool m_erasedDuringDrag = false;
    std::optional<QPointF> m_mouseLocation;
    LaserTrail m_laser;
    std::unique_ptr<FrameTicker> m_ticker;

    std::unique_ptr<TextEditor> m_editor;
    QPointF m_editorOrigin;
    bool m_editorAutoErase = false;
    struct Original {
        ItemRef item;
        qsizetype index = 0;
    };
    std::optional<Original> m_editorOriginal;
};

} // namespace scrivio
