// The canvas engine under a stream of input decoded from the fuzzer's bytes: presses, drags and
// releases with every tool and modifier, key commands, typing, undo, redo, clear, selection,
// moving, erasing, copy and paste, time passing and late pixelated pictures. The rules that must
// hold after every event are checked after every event.
//
// Set SCRIVIO_FUZZ_TRACE to print each event as it is decoded, which turns a finding into the
// steps of a unit test. The number of events decoded is printed when the process exits.

#include "CanvasRules.h"
#include "FuzzSupport.h"
#include "core/annotate/AnnotateState.h"
#include "core/annotate/AnnotationClipboard.h"
#include "core/annotate/Canvas.h"
#include "core/annotate/KeyCommands.h"
#include "core/settings/Prefs.h"
#include "support/ManualClock.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace scrivio {
namespace {

// Every canvas the session builds has this size.
constexpr QSizeF kCanvasSize(1000, 800);
// Ceiling for pasteAnnotations. With 1200 items and 900 on the clipboard, the paste is skipped;
// with 1100 and 900 it runs.
constexpr qsizetype kMostItems = 2000;

// Counts events over all inputs of the process. Each press, drag, release, key or call adds one,
// and trace and broken print the count so a report points at the event that failed.
quint64 g_events = 0;
// Started in LLVMFuzzerInitialize; printEventCount reads it at exit for the seconds it prints.
QElapsedTimer g_running;
// Set once at initialization from the environment; read only by Session::trace.
bool g_trace = false;

// Registered with std::atexit. It prints the total and the elapsed seconds to one decimal, so
// 61234 ms reads as 61.2 s.
void printEventCount()
{
    fuzz::report(
        QStringLiteral("canvas events: %1 in %2 s").arg(g_events).arg(g_running.elapsed() / 1000.0, 0, 'f', 1));
}

// Reads the input front to back. Past the end, next() gives 0 instead of failing, so an event cut
// short still decodes with zeros for its missing fields. run() stops at atEnd before the next
// event.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Adds nothing to FrameTicker. makeTicker hands one out and drops the callback it was given, so
// time moves only through the clock and tick in step.
struct IdleTicker final : FrameTicker {};

// One row of kKeys. step builds a KeyEvent from it and upper-cases the character for rows that
// carry shift.
struct KeyRow {
    int keyCode;
    const char16_t* character;
    Modifiers modifiers;
};

// The keys annotation mode knows, by US-layout key code, with the modifiers that change them.
const KeyRow kKeys[] = {
    {48, u"\t", {}},
    {51, u"", {}},
    {117, u"", {}},
    {51, u"", Modifier::command},
    {53, u"", {}},
    {33, u"[", {}},
    {30, u"]", {}},
    {27, u"-", {}},
    {24, u"=", {}},
    {24, u"+", Modifier::shift},
    {44, u"/", {}},
    {44, u"?", Modifier::shift},
    {18, u"1", {}},
    {19, u"2", {}},
    {20, u"3", {}},
    {21, u"4", {}},
    {23, u"5", {}},
    {22, u"6", {}},
    {29, u"0", {}},
    {19, u"2", Modifier::option},
    {25, u"9", Modifier::control},
    {46, u"m", {}},
    {35, u"p", {}},
    {3, u"f", {}},
    {37, u"l", {}},
    {0, u"a", {}},
    {15, u"r", {}},
    {8, u"c", {}},
    {31, u"o", {}},
    {2, u"d", {}},
    {4, u"h", {}},
    {17, u"t", {}},
    {45, u"n", {}},
    {11, u"b", {}},
    {7, u"x", {}},
    {14, u"e", {}},
    {13, u"w", {}},
    {40, u"k", {}},
    {5, u"g", {}},
    {9, u"v", {}},
    {6, u"z", {}},
    {34, u"i", {}},
    {6, u"z", Modifier::command},
    {6, u"z", Modifier::command | Modifier::shift},
    {16, u"y", Modifier::command},
    {8, u"c", Modifier::command | Modifier::shift},
    {8, u"c", Modifier::command},
    {1, u"s", Modifier::command},
    {9, u"v", Modifier::command},
    {13, u"w", Modifier::command},
};

// Typed characters, among them line breaks, a character outside the basic plane and a separator.
const char16_t* const kTyped[] = {u"a", u"W", u" ", u"\n", u"\r", u"\t", u"\u00e9", u"\U0001F600", u"\u2028", u"1"};

// The last items, bottom to top, with their kinds, badge numbers and ids.
QString describe(const ItemList& items)
{
    // Only the last 16 items are listed, after a count of the rest: 20 items print "(4 more)" and
    // then items 5 to 20.
    constexpr qsizetype kShown = 16;
    QStringList parts;
    if (items.size() > kShown)
        parts << QStringLiteral("(%1 more)").arg(items.size() - kShown);
    // The min keeps last() in range when there are fewer than 16 items. Each entry is the raw
    // kind, the number for step badges, and the first 8 characters of the id.
    for (const ItemRef& item : items.last(std::min(items.size(), kShown)))
        parts << rawValue(item->kind) + (item->kind == ItemKind::step ? QString::number(item->number) : QString()) +
                     u'@' + item->id.toString(QUuid::WithoutBraces).left(8);
    return u'[' + parts.join(u' ') + u']';
}

// One annotation session with one canvas, standing in for the controller, the window and the
// toolbar: what they would do, without windows.
class Session final : public CanvasController, public KeyCommandTarget, public CanvasHost {
public:
    // Starts on an empty canvas that has this session as its controller and host.
    Session() { startCanvas({}); }
    // Pending picture callbacks are destroyed while the canvas that asked for them still exists,
    // and only then the canvas.
    ~Session() override
    {
        m_pictures.clear();
        m_canvas.reset();
    }

    // Decodes and applies one event at a time until the input runs out. An end asked for by hide()
    // during an event is carried out only between events.
    void run(Bytes& in)
    {
        while (!in.atEnd()) {
            step(in);
            if (m_endSession)
                endSession();
        }
    }

    // CanvasController
    void setActiveCanvas(Canvas*) override {}
    // The canvas hands keys to its controller. They go through KeyCommands with the session as
    // target, which reaches select, copy, paste, hide and the other members below.
    bool handleKey(const KeyEvent& event, Canvas& canvas) override { return KeyCommands::handle(event, canvas, *this); }
    void pollModifiers() override {}

    // KeyCommandTarget
    AnnotateState& state() override { return m_state; }
    // Typed text is committed before the tool changes. Any tool but move also drops the selection,
    // and an open tools drawer closes after the pick.
    void select(AnnotateTool tool) override
    {
        m_canvas->commitText();
        if (tool != AnnotateTool::move)
            m_canvas->setSelectedID(std::nullopt);
        m_state.setTool(tool);
        if (m_state.drawer() == ToolbarDrawer::tools)
            m_state.setDrawer(std::nullopt);
    }
    // Choosing the board already shown sets Board::none; any other board replaces it.
    void toggleBoard(Board board) override { m_state.setBoard(m_state.board() == board ? Board::none : board); }
    void toggleToolbar() override {}
    void toggleCheatSheet() override { m_cheatSheetOpen = !m_cheatSheetOpen; }
    bool isCheatSheetOpen() const override { return m_cheatSheetOpen; }
    void closeCheatSheet() override { m_cheatSheetOpen = false; }
    // No picture is taken; only the typed text is committed, as before a capture.
    void captureScreenshot(bool) override { m_canvas->commitText(); }
    // Puts the whole item list on the clipboard, not only a selection.
    void copyAnnotations() override { m_clipboard.copy(m_canvas->items()); }
    // Copying everything and pasting it, again and again, doubles the items each time: a few dozen
    // events would reach millions of items and time out without finding anything. Pastes stop at
    // a size no slide carries.
    void pasteAnnotations() override
    {
        if (m_canvas->items().size() + m_clipboard.items().size() <= kMostItems)
            m_clipboard.pasteInto(*m_canvas, m_clock);
    }
    // The canvas cannot go while one of its calls runs: the session ends after the event.
    void hide() override { m_endSession = true; }
    void toast(const QString&, const QString&) override {}
    void redrawAll() override {}

    // CanvasHost
    bool isKeyWindow() const override { return true; }
    void makeKeyAndFocus() override {}
    std::optional<Placement> placement() const override { return Placement{{0, 0}, 1}; }
    // Answers from m_pressed, which press sets and release and startCanvas clear.
    bool isPrimaryButtonDown() const override { return m_pressed; }
    std::unique_ptr<TextEditor> createTextEditor() override { return nullptr; }

private:
    // Builds a new canvas on the session's clock and state and loads the kept items. m_pressed is
    // cleared because the new canvas has seen no press.
    void startCanvas(const ItemList& kept)
    {
        CanvasServices services;
        services.clock = &m_clock;
        services.makeTicker = [](std::function<void()>) { return std::make_unique<IdleTicker>(); };
        // Requests for a pixelated region are queued, not answered. Step case 22 decides when the
        // oldest one arrives and whether it carries a picture.
        services.pixelatedRegion = [this](const QRectF&, quint32, bool, std::function<void(const QImage&)> done) {
            m_pictures.push_back(std::move(done));
        };
        m_canvas = std::make_unique<Canvas>(kCanvasSize, m_state, std::move(services));
        m_canvas->setController(this);
        m_canvas->setHost(this);
        m_canvas->setItems(kept);
        m_pressed = false;
    }

    // As the controller does: typed text is committed, the items stay when the settings say so and
    // come back without history.
    void endSession()
    {
        // Cleared first, so run() does not end the new session at once.
        m_endSession = false;
        m_canvas->commitText();
        ItemList kept;
        // Items are kept only when the keep-session setting is on, and auto-erasing items never
        // are.
        if (Prefs::boolFor(Pref::annotateKeepSession))
            for (const ItemRef& item : m_canvas->items())
                if (!item->autoErase)
                    kept.append(item);
        // Requests from the old canvas are dropped, so none of them reaches the new one.
        m_pictures.clear();
        trace([&] { return QStringLiteral("session ends, %1 items kept").arg(kept.size()); });
        startCanvas(kept);
        // The rebuilt canvas is checked here because no counted event leads to it.
        check();
    }

    // Two bytes give x = b*4-10 and y = b*3.2-8. Bytes 0 and 255 give (-10, -8) and (1010, 808),
    // so presses also land just outside every edge.
    QPointF point(Bytes& in) { return {in.next() * 4.0 - 10, in.next() * 3.2 - 8}; }

    // Bytes below 160 give no modifiers, so most events are plain. From 160 up, the low four bits
    // pick command, shift, option and control: 165 gives command and option.
    Modifiers modifiers(Bytes& in)
    {
        const uint8_t b = in.next();
        if (b < 160)
            return {};
        Modifiers m;
        m.setFlag(Modifier::command, b & 1);
        m.setFlag(Modifier::shift, b & 2);
        m.setFlag(Modifier::option, b & 4);
        m.setFlag(Modifier::control, b & 8);
        return m;
    }

    // Describing an event costs more than many events: only when asked.
    template <typename Describe> static void trace(Describe describe)
    {
        if (g_trace)
            fuzz::report(QStringLiteral("  %1 %2").arg(g_events).arg(describe()));
    }

    // A point and the modifier bits as one integer, for traces.
    static QString text(QPointF p, Modifiers m)
    {
        return QStringLiteral("(%1, %2) mods %3").arg(p.x()).arg(p.y()).arg(m.toInt());
    }

    // A press while the button is still down is preceded by a release at the same point, so the
    // canvas never gets two downs in a row.
    void press(QPointF p, Modifiers m, int clickCount)
    {
        if (m_pressed)
            release(p, m);
        ++g_events;
        trace([&] {
            return QStringLiteral("press %1 clicks %2 tool %3")
                .arg(text(p, m))
                .arg(clickCount)
                .arg(rawValue(m_state.tool()));
        });
        // A single click with the step tool and no command must number every new badge one above
        // the highest before. With badges 1, 2 and 5 present, the new one must be 6.
        const bool makesBadge =
            m_state.tool() == AnnotateTool::step && clickCount == 1 && !m.testFlag(Modifier::command);
        // Copied before mouseDown, so new badges can be told apart by their ids.
        const ItemList before = m_canvas->items();
        m_pressed = true;
        m_canvas->mouseDown({p, clickCount, m});
        if (makesBadge) {
            const int largest = fuzz::highestStepNumber(before);
            for (const int number : fuzz::newStepNumbers(before, m_canvas->items()))
                if (number != largest + 1)
                    broken(QStringLiteral("a new step badge takes one more than the highest number present"),
                           QStringLiteral("new badge %1, highest before %2").arg(number).arg(largest));
        }
        check();
    }

    // With the button up the canvas gets a plain move; with it down, a drag with click count 1.
    void drag(QPointF p, Modifiers m)
    {
        ++g_events;
        if (!m_pressed) {
            trace([&] { return QStringLiteral("move %1").arg(text(p, m)); });
            m_canvas->mouseMoved(p);
        } else {
            trace([&] { return QStringLiteral("drag %1").arg(text(p, m)); });
            m_canvas->mouseDragged({p, 1, m});
        }
        check();
    }

    // Ignored when no press is outstanding, so stray release bytes count no event and send no
    // mouseUp.
    void release(QPointF p, Modifiers m)
    {
        if (!m_pressed)
            return;
        ++g_events;
        trace([&] { return QStringLiteral("release %1").arg(text(p, m)); });
        m_pressed = false;
        m_canvas->mouseUp({p, 1, m});
        check();
    }

    void key(const KeyEvent& event)
    {
        ++g_events;
        trace([&] {
            return QStringLiteral("key %1 '%2' mods %3")
                .arg(event.keyCode)
                .arg(event.charactersIgnoringModifiers)
                .arg(event.modifiers.toInt());
        });
        // A key pressed while text is typed goes to the text field; the canvas sees the rest.
        if (m_canvas->editor()) {
            // In the editor, key code 53 cancels. Code 36 first offers the editor a newline with
            // the event's modifiers and types "\n" when it declines. Any other key types its
            // characters.
            if (event.keyCode == 53)
                m_canvas->editorCancel();
            else if (event.keyCode == 36 && !m_canvas->editorInsertNewline(event.modifiers))
                type(QStringLiteral("\n"));
            else if (event.keyCode != 36)
                type(event.characters);
        } else {
            m_canvas->keyDown(event);
        }
        check();
    }

    // Appends to the editor's text and tells the canvas, as a text field would. With no editor
    // open it does nothing.
    void type(const QString& typed)
    {
        TextEditor* editor = m_canvas->editor();
        if (!editor)
            return;
        editor->setText(editor->text() + typed);
        m_canvas->editorTextChanged();
    }

    // Covers the events that are not mouse or key events: it counts the event, traces the label,
    // runs the action and checks the rules.
    void call(const QString& what, const std::function<void()>& action)
    {
        ++g_events;
        trace([&] { return what; });
        action();
        check();
    }

    // One opcode byte modulo 26, then the bytes that event needs. Opcodes 0–1 press, 2–4 move or
    // drag, 5–6 release, and only 25 falls to the default, the pointer leaving.
    void step(Bytes& in)
    {
        const uint8_t op = in.next() % 26;
        switch (op) {
        case 0:
        case 1: {
            // The point is read in its own statement before the modifiers, because C++ leaves the
            // order of argument evaluation unspecified. A fixed byte order is what lets an input
            // replay the same events.
            const QPointF p = point(in);
            press(p, modifiers(in), 1);
            break;
        }
        case 2:
        case 3:
        case 4: {
            const QPointF p = point(in);
            drag(p, modifiers(in));
            break;
        }
        case 5:
        case 6: {
            const QPointF p = point(in);
            release(p, modifiers(in));
            break;
        }
        // A double click: a press with click count 2 and an immediate release at the same point,
        // with no modifiers.
        case 7: {
            const QPointF p = point(in);
            press(p, {}, 2);
            release(p, {});
            break;
        }
        case 8: {
            // The byte modulo 13 picks the tool value.
            const auto tool = static_cast<AnnotateTool>(in.next() % 13);
            call(QStringLiteral("tool ") + rawValue(tool), [&] { select(tool); });
            break;
        }
        case 9: {
            // The byte modulo the row count picks a kKeys row. Rows with shift send the
            // upper-cased character as characters, while charactersIgnoringModifiers keeps the
            // row's.
            const KeyRow& row = kKeys[in.next() % std::size(kKeys)];
            const QString c = QString::fromUtf16(row.character);
            key({row.keyCode, row.modifiers.testFlag(Modifier::shift) ? c.toUpper() : c, c, row.modifiers, false});
            break;
        }
        case 10: {
            // Any key code from 0 to 127 with one printable ASCII character from space to '~': a
            // byte of 65 gives 'a'.
            const int code = in.next() % 128;
            const QString c(QChar(u' ' + in.next() % 95));
            key({code, c, c, modifiers(in), false});
            break;
        }
        case 11: {
            QString typed;
            // Counts down from n to 0 inclusive, so 1 to 6 pieces: a byte of 3 gives four. The
            // whole string goes out as one key with code 0.
            for (int n = in.next() % 6; n >= 0; --n)
                typed += QString::fromUtf16(kTyped[in.next() % std::size(kTyped)]);
            key({0, typed, typed, {}, false});
            break;
        }
        case 12: {
            const uint8_t which = in.next() % 4;
            // 0 sends key code 53; 1 and 2 send code 36 with and without command; 3 deletes
            // backwards in the editor.
            if (which == 0)
                key({53, QString(), QString(), {}, false});
            else if (which == 1)
                key({36, QStringLiteral("\r"), QStringLiteral("\r"), Modifier::command, false});
            else if (which == 2)
                key({36, QStringLiteral("\r"), QStringLiteral("\r"), {}, false});
            else
                call(QStringLiteral("backspace"), [&] {
                    if (TextEditor* editor = m_canvas->editor()) {
                        // Removes one character, or none from empty text, because QString::chopped
                        // must not be asked for more than the size.
                        editor->setText(editor->text().chopped(std::min<qsizetype>(1, editor->text().size())));
                        m_canvas->editorTextChanged();
                    }
                });
            break;
        }
        case 13:
            call(QStringLiteral("undo"), [&] { m_canvas->undo(); });
            break;
        case 14:
            call(QStringLiteral("redo"), [&] { m_canvas->redo(); });
            break;
        case 15:
            call(QStringLiteral("clear"), [&] { m_canvas->clear(); });
            break;
        case 16:
            call(QStringLiteral("delete selection"), [&] { m_canvas->deleteSelection(); });
            break;
        case 17:
            call(QStringLiteral("copy"), [&] { copyAnnotations(); });
            break;
        case 18:
            call(QStringLiteral("paste"), [&] { pasteAnnotations(); });
            break;
        case 19: {
            // Byte/32 gives 0 to about 7.97 seconds in steps of 1/32: 64 gives 2 s. The clock
            // moves before tick, so the canvas sees the new time.
            const double seconds = in.next() / 32.0;
            call(QStringLiteral("%1 s pass").arg(seconds), [&] {
                m_clock.advance(seconds);
                m_canvas->tick();
            });
            break;
        }
        case 20: {
            const QPointF p = point(in);
            // Byte modulo 3, minus 1, gives -1, 0 or 1.
            const double delta = (in.next() % 3) - 1.0;
            const Modifiers m = modifiers(in);
            call(QStringLiteral("scroll %1 %2").arg(delta).arg(text(p, m)), [&] {
                m_canvas->scrollWheel({p, delta, m});
            });
            break;
        }
        case 21: {
            const QPointF p = point(in);
            call(QStringLiteral("right press"), [&] { m_canvas->rightMouseDown({p, 1, {}}); });
            break;
        }
        case 22: {
            // The low bit decides whether the oldest pending request gets a gray 4×4 image or an
            // empty QImage.
            const bool picture = in.next() & 1;
            call(QStringLiteral("pixelated picture arrives"), [&] {
                if (m_pictures.empty())
                    return;
                // The callback leaves the queue before it runs. A request it makes in turn is
                // queued behind the others and does not change the entry being called.
                const auto done = std::move(m_pictures.front());
                m_pictures.erase(m_pictures.begin());
                QImage image;
                if (picture) {
                    image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::gray);
                }
                done(image);
            });
            break;
        }
        case 23: {
            // Many strokes at once, so that a short input reaches a deep history.
            const int strokes = 1 + in.next() % 64;
            const QPointF from = point(in);
            for (int i = 0; i < strokes; ++i) {
                const QPointF at = from + QPointF(7 * (i % 9), 5 * (i % 11));
                press(at, {}, 1);
                drag(at + QPointF(30, 20), {});
                release(at + QPointF(30, 20), {});
            }
            break;
        }
        case 24: {
            const uint8_t which = in.next() % 7;
            call(QStringLiteral("style %1").arg(which), [&] {
                switch (which) {
                case 0:
                    m_state.setFill(!m_state.fill());
                    break;
                case 1:
                    m_state.setDashed(!m_state.dashed());
                    break;
                case 2:
                    m_state.setAutoErase(!m_state.autoErase());
                    break;
                case 3:
                    // Steps through five text style values and wraps from 4 to 0.
                    m_state.setTextStyle(static_cast<TextStyle>((static_cast<int>(m_state.textStyle()) + 1) % 5));
                    break;
                case 4:
                    m_state.cycleTextDesign();
                    break;
                case 5:
                    m_state.setTextBold(!m_state.textBold());
                    break;
                default:
                    // Toggles the drawer between closed and the style drawer.
                    m_state.setDrawer(m_state.drawer() ? std::nullopt : std::optional(ToolbarDrawer::style));
                    break;
                }
                // Runs after every style change, whether or not text is being edited.
                m_canvas->applyStyleToActiveText();
            });
            break;
        }
        default:
            call(QStringLiteral("pointer leaves"), [&] { m_canvas->mouseExited(); });
            break;
        }
    }

    // Reports the rule, the event count, the detail and the last items, and never returns.
    [[noreturn]] void broken(const QString& rule, const QString& detail)
    {
        fuzz::fail(
            "canvas", rule,
            QStringLiteral("after event %1\n%2\nitems %3").arg(g_events).arg(detail, describe(m_canvas->items())));
    }

    void check()
    {
        const Canvas& canvas = *m_canvas;
        // The ids must be unique.
        if (const QString shared = fuzz::sharedItemId(canvas.items()); !shared.isEmpty())
            broken(QStringLiteral("item ids are unique"), shared);
        // The draft must not be among the items.
        if (canvas.draft() && fuzz::holdsId(canvas.items(), canvas.draft()->id))
            broken(QStringLiteral("the draft is never among the items"), canvas.draft()->id.toString());
        if (canvas.undoStack().size() > Canvas::kHistoryLimit || canvas.redoStack().size() > Canvas::kHistoryLimit)
            broken(QStringLiteral("history never exceeds 300"),
                   QStringLiteral("undo %1, redo %2").arg(canvas.undoStack().size()).arg(canvas.redoStack().size()));
        // Only when no editor is open and there is something to undo: undo then redo runs on the
        // live canvas and must give an equal item list.
        if (!canvas.editor() && !canvas.undoStack().isEmpty()) {
            const ItemList before = canvas.items();
            const std::optional<QUuid> selected = canvas.selectedID();
            m_canvas->undo();
            m_canvas->redo();
            if (m_canvas->items() != before)
                broken(QStringLiteral("undo then redo gives back the same items"),
                       QStringLiteral("before %1").arg(describe(before)));
            // The check must leave the session as it found it.
            m_canvas->setSelectedID(selected);
        }
    }

    // A manual clock given to the canvas and to pastes; it moves only in step case 19.
    test::ManualClock m_clock;
    // Lives with the session, not the canvas, so the tool and style carry over when endSession
    // rebuilds the canvas.
    AnnotateState m_state;
    AnnotationClipboard m_clipboard;
    // Replaced by each startCanvas.
    std::unique_ptr<Canvas> m_canvas;
    // Pending pixelated-region callbacks, oldest first.
    std::vector<std::function<void(const QImage&)>> m_pictures;
    bool m_pressed = false;
    bool m_cheatSheetOpen = false;
    // Set by hide() and read by run() after each event.
    bool m_endSession = false;
};

} // namespace
} // namespace scrivio

// Runs once per process: starts the application, reads the trace switch, starts the timer and
// registers the count printer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scrivio::fuzz::startApplication();
    scrivio::g_trace = qEnvironmentVariableIsSet("SCRIVIO_FUZZ_TRACE");
    scrivio::g_running.start();
    std::atexit(scrivio::printEventCount);
    return 0;
}

// Each input gets its own Session. It is destroyed inside the inner scope, so events posted while
// it goes are delivered by the final settle, before the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace scrivio;
    // Every input starts from the defaults, so that an input alone reproduces what it did.
    Prefs::resetAll();
    // The defaults are registered again after the reset, and settle delivers what the writes
    // posted.
    Prefs::registerDefaults();
    fuzz::settle();
    {
        Bytes in(data, size);
        Session session;
        session.run(in);
        fuzz::settle();
    }
    fuzz::settle();
    return 0;
}
