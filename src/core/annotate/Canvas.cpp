/*
 * Holds one annotation canvas: its list of items, its undo and redo stacks, an optional inline
 * text editor, and the item being drawn. Pointer events come in through mouseDown, mouseDragged
 * and mouseUp. A press either re-edits or selects a text, keeps typing in the open editor, starts
 * a tool action, or selects an item for moving. Drags move the pressed item or grow the draft, and
 * release turns the draft into an item. beginText opens an editor, and commitText turns it back
 * into an item with the matching history entry. AnnotateState changes reach the canvas through a
 * queued signal. A ticker that exists only while something animates drives the auto-erase fades
 * and the laser.
 */
#include "core/annotate/Canvas.h"

#include "core/Clock.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/annotate/PlainTextEditor.h"
#include "core/settings/Prefs.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scrivio {

using namespace geo;

namespace {

// The default frame source: a precise timer that fires every 16 ms from construction and stops
// when the object is destroyed.
class TimerTicker final : public FrameTicker {
public:
    explicit TimerTicker(std::function<void()> tick)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(std::chrono::milliseconds(16));
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Redactions count as shapes, so shift squares them like rectangles, ellipses and rhombi.
bool isShape(ItemKind kind)
{
    return kind == ItemKind::rect || kind == ItemKind::ellipse || kind == ItemKind::rhombus || kind == ItemKind::redact;
}

bool isFreehand(ItemKind kind)
{
    return kind == ItemKind::pen || kind == ItemKind::highlighter;
}

// Strips only line breaks at the two ends. Spaces are kept: "\nhi \n" becomes "hi ".
QString trimLineBreaks(const QString& s)
{
    auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == QChar::LineSeparator; };
    qsizetype begin = 0, end = s.size();
    while (begin < end && isBreak(s[begin]))
        ++begin;
    while (end > begin && isBreak(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// Compares the fields the editor can change. Colours are compared through their hex strings.
// Position and autoErase are not part of the comparison.
bool sameText(const AnnotationItem& a, const AnnotationItem& b)
{
    return a.text == b.text && hexString(a.color) == hexString(b.color) && a.fontSize == b.fontSize &&
           a.textStyle == b.textStyle && a.textDesign == b.textDesign && a.bold == b.bold;
}

} // namespace

// A missing clock falls back to the system clock, and a missing ticker factory falls back to
// TimerTicker. The queued connection runs the relayout and redraw after the emitter of changed has
// returned, not inside it.
Canvas::Canvas(const QSizeF& size, AnnotateState& state, Services services, QObject* parent)
    : QObject(parent), m_state(state), m_services(std::move(services)),
      m_clock(m_services.clock ? m_services.clock : &Clock::system()), m_size(size)
{
    if (!m_services.makeTicker)
        m_services.makeTicker = [](std::function<void()> tick) {
            return std::make_unique<TimerTicker>(std::move(tick));
        };
    connect(
        &m_state, &AnnotateState::changed, this,
        [this] {
            if (m_editor)
                layoutEditor();
            redraw();
        },
        Qt::QueuedConnection);
}

Canvas::~Canvas() = default;

void Canvas::setItems(ItemList items)
{
    m_items = std::move(items);
    redraw();
}

// Text focus stays on while the editor is open or while the selection is a text item.
void Canvas::setSelectedID(std::optional<QUuid> id)
{
    m_selectedID = id;
    setTextFocused(m_editor != nullptr || selectionIsText());
}

ItemRef Canvas::item(const QUuid& id) const
{
    const qsizetype index = indexOf(id);
    // A null handle when the id is not in the list.
    return index < 0 ? nullptr : m_items[index];
}

// Linear search that returns -1 when the id is absent.
qsizetype Canvas::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i]->id == id)
            return i;
    return -1;
}

void Canvas::replaceItem(qsizetype index, AnnotationItem item)
{
    // Installs a new handle. Snapshots that hold the old handle keep the old item. The index must
    // be valid.
    m_items[index] = share(std::move(item));
}

ItemRef Canvas::topmostHit(QPointF p, double tolerance, bool textOnly) const
{
    // Searches from the end, so the item last in the list wins when several overlap.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        const AnnotationItem& candidate = **it;
        if (textOnly && candidate.kind != ItemKind::text)
            continue;
        if (candidate.hit(p, tolerance))
            return *it;
    }
    return nullptr;
}

void Canvas::setTextFocused(bool focused)
{
    if (m_state.textFocused() != focused)
        m_state.setTextFocused(focused);
}

// History

void Canvas::takeSnapshot(const ItemList& snapshot)
{
    // Keeps at most kHistoryLimit entries by dropping the oldest. Every new snapshot clears the
    // redo stack.
    m_undoStack.append(snapshot);
    if (m_undoStack.size() > kHistoryLimit)
        m_undoStack.remove(0, m_undoStack.size() - kHistoryLimit);
    m_redoStack.clear();
    syncHistoryFlags();
}

void Canvas::pushUndo()
{
    takeSnapshot(m_items);
}

void Canvas::undo()
{
    // The open edit becomes an item or a snapshot first, so it is part of the state that undo
    // swaps out.
    commitText();
    if (m_undoStack.isEmpty())
        return;
    m_redoStack.append(m_items);
    m_items = m_undoStack.takeLast();
    setSelectedID(std::nullopt);
    syncHistoryFlags();
    redraw();
}

void Canvas::redo()
{
    // A snapshot may hold the text being re-edited: committing it afterwards would add it twice.
    commitText();
    if (m_redoStack.isEmpty())
        return;
    m_undoStack.append(m_items);
    m_items = m_redoStack.takeLast();
    syncHistoryFlags();
    redraw();
}

// Clearing an empty canvas records no history.
void Canvas::clear()
{
    commitText();
    if (m_items.isEmpty())
        return;
    pushUndo();
    m_items.clear();
    setSelectedID(std::nullopt);
    redraw();
}

bool Canvas::deleteSelection()
{
    if (!m_selectedID)
        return false;
    const qsizetype index = indexOf(*m_selectedID);
    // A selected id that is no longer in the list deletes nothing and returns false.
    if (index < 0)
        return false;
    pushUndo();
    m_items.removeAt(index);
    setSelectedID(std::nullopt);
    redraw();
    return true;
}

void Canvas::syncHistoryFlags()
{
    m_state.setCanUndo(!m_undoStack.isEmpty());
    m_state.setCanRedo(!m_redoStack.isEmpty());
}

// Text editing

void Canvas::beginText(QPointF at, const QString& initial, std::optional<bool> autoErase)
{
    // The host may supply its own editor. Without one, a PlainTextEditor is used.
    m_editor = m_host ? m_host->createTextEditor() : nullptr;
    if (!m_editor)
        m_editor = std::make_unique<PlainTextEditor>();
    m_editor->setText(initial);
    m_editorOrigin = at;
    // Without an explicit value, the editor takes the state's current auto-erase setting.
    m_editorAutoErase = autoErase.value_or(m_state.autoErase());
    layoutEditor();
    m_editor->moveCaretToEnd();
    m_editor->focus();
    setTextFocused(true);
    redraw();
}

// Rebuilt from the current state on every call, so style changes show in the editor at once.
// Returns nothing while no editor is open.
std::optional<AnnotationItem> Canvas::editorItem() const
{
    if (!m_editor)
        return std::nullopt;
    AnnotationItem item;
    item.kind = ItemKind::text;
    item.createdAt = m_clock->monotonic();
    item.points = {m_editorOrigin};
    item.color = m_state.color();
    item.width = m_state.width();
    item.text = m_editor->text();
    m_state.applyTextStyle(item);
    return item;
}

void Canvas::layoutEditor()
{
    const std::optional<AnnotationItem> item = editorItem();
    if (!item)
        return;
    const QFont font = item->font();
    if (m_editor->font() != font)
        m_editor->setFont(font);
    m_editor->setCaretColor(item->textColor());
    const QRectF textRect = item->textRect();
    // The frame is at least one line high, and its top edge sits h above the origin.
    const double lineHeight = std::ceil(QFontMetricsF(font).height());
    const double h = std::max(lineHeight, textRect.height());
    // The width is widened by the font's pixel size. For an empty 28 px text whose measured width
    // is under 4, the frame is 4 + 28 = 32 wide.
    m_editor->setFrame(
        QRectF(minX(textRect), m_editorOrigin.y() - h, std::max(textRect.width(), 4.0) + font.pixelSize(), h));
}

void Canvas::reEdit(const QUuid& id)
{
    // An unknown id returns before any open edit is committed.
    if (indexOf(id) < 0)
        return;
    commitText();
    // commitText may insert or remove items, so the index is looked up again.
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // The item leaves the list while it is being edited. The handle and its position are kept in
    // m_editorOriginal so that commitText can restore it or replace it.
    const ItemRef former = m_items.takeAt(index);
    setSelectedID(std::nullopt);
    m_state.adoptTextStyle(*former);
    beginText(former->first(), former->text, former->autoErase);
    m_editorOriginal = Original{former, index};
    redraw();
}

void Canvas::restoreFocusAfterEditor()
{
    if (m_host)
        m_host->makeKeyAndFocus();
}

void Canvas::commitText()
{
    if (!m_editor)
        return;
    // Built before the editor is reset, because editorItem reads from the editor.
    AnnotationItem fresh = *editorItem();
    const std::optional<Original> former = std::exchange(m_editorOriginal, std::nullopt);
    const QString typed = m_editor->text();
    const bool editorHadFocus = m_editor->hasFocus();
    m_editor.reset();
    if (editorHadFocus)
        restoreFocusAfterEditor();

    const bool blank = typed.trimmed().isEmpty();
    fresh.text = trimLineBreaks(typed);
    fresh.autoErase = m_editorAutoErase;

    // When an existing text was being edited, an unchanged non-blank result puts the original
    // handle back with no history. Any other result records a snapshot with the original at its
    // old place, so undo brings it back. A blank result leaves the text deleted.
    if (former) {
        // Clamped because items may have been removed in the meantime, for example by auto-erase.
        const qsizetype at = std::min(former->index, m_items.size());
        if (!blank && sameText(fresh, *former->item)) {
            m_items.insert(at, former->item);
        } else {
            ItemList before = m_items;
            before.insert(at, former->item);
            takeSnapshot(before);
            if (!blank) {
                fresh.id = former->item->id;
                // The edited text keeps its id. Its age restarts only if the original was
                // auto-erasing, so that its fade starts over.
                fresh.createdAt = former->item->autoErase ? m_clock->monotonic() : former->item->createdAt;
                m_items.insert(at, share(std::move(fresh)));
                if (m_editorAutoErase)
                    startAnimating();
            }
        }
    } else if (!blank) {
        fresh.createdAt = m_clock->monotonic();
        pushUndo();
        m_items.append(share(std::move(fresh)));
        if (m_editorAutoErase)
            startAnimating();
    }
    setTextFocused(selectionIsText());
    redraw();
}

void Canvas::applyStyleToActiveText()
{
    // While an editor is open the style is read live through editorItem, so only the layout needs
    // refreshing.
    if (m_editor) {
        layoutEditor();
        redraw();
        return;
    }
    if (!m_selectedID)
        return;
    const qsizetype index = indexOf(*m_selectedID);
    if (index < 0)
        return;
    pushUndo();
    AnnotationItem restyled = *m_items[index];
    // A selected text takes the whole text style. Any other kind takes only the colour.
    if (restyled.kind == ItemKind::text)
        m_state.applyTextStyle(restyled);
    else
        restyled.color = m_state.color();
    replaceItem(index, std::move(restyled));
    redraw();
}

bool Canvas::selectionIsText() const
{
    if (!m_selectedID)
        return false;
    const ItemRef selected = item(*m_selectedID);
    return selected && selected->kind == ItemKind::text;
}

void Canvas::editorTextChanged()
{
    layoutEditor();
    redraw();
}

bool Canvas::editorCancel()
{
    // The first Escape closes an open drawer and a later one commits the text. Either way the key
    // counts as handled.
    if (m_state.drawer())
        m_state.setDrawer(std::nullopt);
    else
        commitText();
    return true;
}

bool Canvas::editorInsertNewline(Modifiers modifiers)
{
    // Only command with Return commits. Returning false lets the editor insert the newline itself.
    if (!(modifiers & Modifier::command))
        return false;
    commitText();
    return true;
}

// Input

AnnotationItem Canvas::makeItem(ItemKind kind, QPointF at, Modifiers flags) const
{
    AnnotationItem item;
    item.kind = kind;
    item.createdAt = m_clock->monotonic();
    item.points = {at};
    item.color = m_state.color();
    item.width = m_state.width();
    item.fontSize = 28;
    item.textStyle = TextStyle::plain;
    item.textDesign = TextDesign::system;
    item.bold = true;
    // Dashing applies only to lines, arrows and the three outline shapes.
    item.dashed = m_state.dashed() && (kind == ItemKind::line || kind == ItemKind::arrow || kind == ItemKind::rect ||
                                       kind == ItemKind::ellipse || kind == ItemKind::rhombus);
    item.filled = flags.testFlag(Modifier::option) || m_state.fill();
    // A highlighter is four times the pen width, but at least 12: width 2 gives 12 and width 5
    // gives 20.
    if (kind == ItemKind::highlighter)
        item.width = std::max(4 * m_state.width(), 12.0);
    return item;
}

QPointF Canvas::constrain(ItemKind kind, QPointF start, QPointF p)
{
    const QPointF d = p - start;
    // Shapes become squares sized by the larger extent, with the drag's signs kept: a delta of
    // (10, -4) ends at start + (10, -10).
    if (isShape(kind)) {
        const double m = std::max(std::abs(d.x()), std::abs(d.y()));
        return start + QPointF(d.x() < 0 ? -m : m, d.y() < 0 ? -m : m);
    }
    // Other kinds snap to the nearest multiple of 45 degrees and keep the drag's length.
    constexpr double step = std::numbers::pi / 4;
    const double angle = std::round(std::atan2(d.y(), d.x()) / step) * step;
    return start + length(d) * QPointF(std::cos(angle), std::sin(angle));
}

void Canvas::mouseDown(const PointerEvent& event)
{
    const QPointF p = event.location;
    if (m_controller) {
        m_controller->setActiveCanvas(this);
        syncHistoryFlags();
        if (m_host && !m_host->isKeyWindow())
            m_host->makeKeyAndFocus();
    }

    const ItemRef hitText = topmostHit(p, 4, true);
    // On a double-click over a text, the step badge or dot made by the first click is undone,
    // unless it is the text that was hit. Then that text is re-edited.
    if (event.clickCount > 1 && hitText) {
        if (m_clickCreatedID && !m_items.isEmpty() && m_items.last()->id == *m_clickCreatedID &&
            *m_clickCreatedID != hitText->id)
            undo();
        m_clickCreatedID.reset();
        m_press.reset();
        reEdit(hitText->id);
        return;
    }
    m_clickCreatedID.reset();

    // A press within 4 points of the live text keeps the edit going.
    if (const auto live = editorItem(); live && containsClosed(grownBy(live->bounds(), 4), p)) {
        // Typing goes on, so the keyboard stays with the field (or goes back to it).
        if (!m_editor->hasFocus())
            m_editor->focus();
        return;
    }
    const AnnotateTool tool = m_state.tool();
    if (m_editor) {
        commitText();
        // With the text tool, a press outside every text only commits the open edit and opens no
        // new one.
        if (tool == AnnotateTool::text && !hitText)
            return;
    }

    // Holding command, or using the move tool, skips the tool action and selects instead.
    if (!event.modifiers.testFlag(Modifier::command) && tool != AnnotateTool::move) {
        setSelectedID(std::nullopt);
        if (tool == AnnotateTool::text && hitText) {
            setSelectedID(hitText->id);
            // reEditOnClick makes a release without any drag re-edit this text.
            m_press = Press{hitText->id, p, false, true};
            m_lastDragPoint = p;
            redraw();
            return;
        }
        switch (tool) {
        case AnnotateTool::text:
            beginText(p, QString(), std::nullopt);
            break;
        case AnnotateTool::step: {
            pushUndo();
            // A new badge takes one more than the largest existing number: badges 1 and 3 give 4.
            int largest = 0;
            for (const ItemRef& existing : std::as_const(m_items))
                if (existing->kind == ItemKind::step)
                    largest = std::max(largest, existing->number);
            AnnotationItem badge = makeItem(ItemKind::step, p, event.modifiers);
            badge.number = largest + 1;
            m_clickCreatedID = badge.id;
            m_items.append(share(std::move(badge)));
            redraw();
            break;
        }
        case AnnotateTool::laser:
            m_laser.start(p, m_clock->monotonic());
            startAnimating();
            break;
        case AnnotateTool::eraser:
            m_erasedDuringDrag = false;
            erase(p);
            break;
        case AnnotateTool::move:
            break;
        default:
            // Each tool left for this branch has an item kind, so the dereference of Tools::kind
            // holds.
            m_dragStart = p;
            m_draft = makeItem(*Tools::kind(tool), p, event.modifiers);
            break;
        }
        return;
    }

    // Selection uses a tolerance of 8 points, against 4 for texts.
    if (const ItemRef hit = topmostHit(p, 8, false)) {
        setSelectedID(hit->id);
        m_press = Press{hit->id, p, false, false};
        m_lastDragPoint = p;
        if (hit->kind == ItemKind::text)
            m_state.adoptTextStyle(*hit);
    } else {
        setSelectedID(std::nullopt);
    }
    redraw();
}

void Canvas::mouseDragged(const PointerEvent& event)
{
    const QPointF p = event.location;
    m_mouseLocation = p;

    if (m_press && m_lastDragPoint) {
        const qsizetype index = indexOf(m_press->id);
        if (index >= 0) {
            // A drag must pass 3 points before it moves anything. The one snapshot for the whole
            // drag is taken then.
            if (!m_press->moved) {
                if (distance(p, m_press->origin) <= 3)
                    return;
                pushUndo();
                m_press->moved = true;
            }
            // Moves by the delta since the last drag event, so the item keeps its offset from the
            // pointer.
            const QPointF delta = p - *m_lastDragPoint;
            replaceItem(index, m_items[index]->offsetBy(delta.x(), delta.y()));
            m_lastDragPoint = p;
            redraw();
            return;
        }
    }

    switch (m_state.tool()) {
    case AnnotateTool::laser:
        m_laser.move(p, m_clock->monotonic());
        startAnimating();
        redraw();
        return;
    case AnnotateTool::eraser:
        erase(p);
        return;
    default:
        break;
    }
    if (!m_draft || !m_dragStart)
        return;
    const bool shift = event.modifiers.testFlag(Modifier::shift);
    const ItemKind kind = m_draft->kind;
    const QPointF q = shift ? constrain(kind, *m_dragStart, p) : p;
    // Recomputed on every drag event. Option fills only kinds that can be filled, while the
    // state's fill flag applies to every kind.
    m_draft->filled = m_state.fill() || (event.modifiers.testFlag(Modifier::option) &&
                                         (kind == ItemKind::rect || kind == ItemKind::ellipse ||
                                          kind == ItemKind::rhombus || kind == ItemKind::redact));
    // Freehand strokes sample a point once the pointer is 1.5 points from the last one. With shift
    // held, they become a straight two-point segment.
    if (isFreehand(kind) && !shift) {
        if (distance(q, m_draft->last()) >= 1.5)
            m_draft->points.append(q);
    } else {
        m_draft->points = {*m_dragStart, q};
    }
    redraw();
}

void Canvas::mouseUp(const PointerEvent& event)
{
    m_laser.clearTarget();

    if (m_press) {
        const Press press = *std::exchange(m_press, std::nullopt);
        m_lastDragPoint.reset();
        // A press on a text that was clicked without moving opens that text for editing.
        if (!press.moved && press.reEditOnClick)
            reEdit(press.id);
        return;
    }
    if (!m_draft)
        return;

    AnnotationItem item = *std::exchange(m_draft, std::nullopt);
    m_dragStart.reset();
    const double span = distance(item.first(), item.last());
    // Lines and shapes shorter than 3 points are discarded. Freehand dots are kept.
    if (!isFreehand(item.kind) && span < 3) {
        redraw();
        return;
    }
    // Control flips the state's auto-erase setting for this item.
    item.autoErase = m_state.autoErase() != event.modifiers.testFlag(Modifier::control);
    item.createdAt = m_clock->monotonic();
    pushUndo();
    const QUuid id = item.id;
    // A short freehand mark is remembered, so that a double-click over a text can undo it.
    const bool isDot = item.points.size() <= 2 && span < 3;
    const bool isRedact = item.kind == ItemKind::redact;
    m_items.append(share(std::move(item)));
    if (isDot)
        m_clickCreatedID = id;
    if (isRedact)
        pixelate(id);
    if (std::any_of(m_items.cbegin(), m_items.cend(), [](const ItemRef& i) { return i->autoErase; }))
        startAnimating();
    if (m_state.rainbow())
        m_state.advanceRainbow();
    redraw();
}

// Removes only the topmost item within 10 points, one item per event. m_erasedDuringDrag, reset in
// mouseDown, keeps a drag to one snapshot.
void Canvas::erase(QPointF at)
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (!m_items[i]->hit(at, 10))
            continue;
        if (!m_erasedDuringDrag) {
            pushUndo();
            m_erasedDuringDrag = true;
        }
        m_items.removeAt(i);
        redraw();
        return;
    }
}

void Canvas::pixelate(const QUuid& id)
{
    if (!m_host || !m_services.pixelatedRegion)
        return;
    const std::optional<CanvasHost::Placement> placement = m_host->placement();
    if (!placement)
        return;
    const ItemRef redaction = item(id);
    if (!redaction)
        return;
    const QRectF r = redaction->rect();
    // Redactions 2 points or less on either side get no picture.
    if (r.width() <= 2 || r.height() <= 2)
        return;
    QPointer<Canvas> self(this);
    // The rectangle is moved by the placement origin before the request. The reply may come later:
    // the QPointer and the index lookup skip it if the canvas or the item is gone. The picture
    // goes into a new handle, so earlier snapshots keep the version without it.
    m_services.pixelatedRegion(r.translated(placement->origin), placement->displayID, true,
                               [self, id](const QImage& picture) {
                                   if (!self || picture.isNull())
                                       return;
                                   const qsizetype index = self->indexOf(id);
                                   if (index < 0)
                                       return;
                                   AnnotationItem withPicture = *self->m_items[index];
                                   withPicture.image = picture;
                                   self->replaceItem(index, std::move(withPicture));
                                   self->redraw();
                               });
}

void Canvas::rightMouseDown(const PointerEvent&)
{
    const QList<QColor> favourites = Prefs::favColors();
    if (favourites.isEmpty())
        return;
    const QString current = hexString(m_state.color());
    // A colour that matches no favourite moves to the first one. The match on the last favourite
    // wraps to index 0, as with three favourites and the third one current.
    qsizetype next = 0;
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        if (hexString(favourites[i]) == current) {
            next = (i + 1) % favourites.size();
            break;
        }
    }
    m_state.selectFav(static_cast<int>(next));
    redraw();
}

void Canvas::scrollWheel(const ScrollEvent& event)
{
    // Only option- or command-scrolls change the width.
    if (!(event.modifiers & (Modifier::option | Modifier::command)))
        return;
    // A purely horizontal scroll (delta 0) leaves the width alone rather than thinning the pen.
    if (event.deltaY == 0)
        return;
    // Each event changes the width by exactly 1, whatever its size, within 1 to 40.
    const double width = m_state.width() + (event.deltaY > 0 ? 1 : -1);
    m_state.setWidth(std::clamp(width, 1.0, 40.0));
    redraw();
}

void Canvas::mouseMoved(QPointF location)
{
    m_mouseLocation = location;
    // Plain moves redraw only while the tool indicator is shown.
    if (Prefs::boolFor(Pref::annotateToolIndicator))
        redraw();
}

void Canvas::mouseExited()
{
    m_mouseLocation.reset();
    redraw();
}

bool Canvas::keyDown(const KeyEvent& event)
{
    return m_controller && m_controller->handleKey(event, *this);
}

void Canvas::flagsChanged()
{
    if (m_controller)
        m_controller->pollModifiers();
}

// Auto-erase and animation

double Canvas::opacity(const AnnotationItem& item) const
{
    if (!item.autoErase)
        return 1;
    // Full opacity until the delay, then a linear fade over half a second: with a delay of 2, an
    // age of 2.25 gives 0.5. tick removes items at delay + 0.5, where this reaches 0.
    const double delay = Prefs::doubleFor(Pref::annotateAutoEraseDelay);
    const double age = m_clock->monotonic() - item.createdAt;
    if (age <= delay)
        return 1;
    return std::max(0.0, 1 - 2 * (age - delay));
}

void Canvas::startAnimating()
{
    // Calling this while a ticker is running does nothing.
    if (m_ticker)
        return;
    m_ticker = m_services.makeTicker([this] { tick(); });
}

void Canvas::stopAnimating()
{
    m_ticker.reset();
}

void Canvas::tick()
{
    const double now = m_clock->monotonic();
    // The laser fade time is never below 0.2 seconds.
    const double fade = std::max(Prefs::doubleFor(Pref::annotateLaserFade), 0.2);
    // The laser target is dropped once the host reports that the primary button is no longer down.
    if (m_laser.target() && m_host && !m_host->isPrimaryButtonDown())
        m_laser.clearTarget();
    m_laser.step(now, fade);

    const double delay = Prefs::doubleFor(Pref::annotateAutoEraseDelay);

    const qsizetype before = m_items.size();
    // Items are removed once their fade has ended.
    m_items.removeIf([&](const ItemRef& i) { return i->autoErase && now - i->createdAt > delay + 0.5; });
    if (m_items.size() != before)
        syncHistoryFlags();

    if (std::any_of(m_items.cbegin(), m_items.cend(), [](const ItemRef& i) { return i->autoErase; })) {
        redraw();
        return;
    }
    // The ticker stops only when no auto-erase item remains and the laser is empty. The frame is
    // still redrawn once more.
    if (m_laser.isEmpty())
        stopAnimating();
    redraw();
}

} // namespace scrivio
