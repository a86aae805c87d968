/*
 * Drives the real annotation and settings UI with synthetic mouse and key events and records each
 * expectation as a PASS or FAIL line. run() first saves the stored settings through PrefsRestorer
 * and fixes the toolbar settings the checks assume. It then opens annotation mode, draws with each
 * tool, types text, uses undo, redo and the drawers, samples the screen, and drives the toolbar's
 * collapse both directly and through the poll. After leaving the mode it ends with
 * checkSettings(). check() feeds m_lines and m_failures, writeReport() writes them to report.txt,
 * and the exit status is 0 only when nothing failed.
 */
#include "app/selfcheck/SelfCheck.h"

#include "core/Clock.h"
#include "core/Geometry.h"
#include "core/Screens.h"
#include "core/annotate/ToolbarGeometry.h"
#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/AnnotationSession.h"
#include "ui/annotate/CanvasView.h"
#include "ui/annotate/ToolbarWindows.h"
#include "ui/capture/ScreenCapture.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/settings/BoundRows.h"
#include "ui/settings/ColorWell.h"
#include "ui/settings/FormPage.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/SliderRow.h"
#include "ui/settings/ToggleSwitch.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace scrivio {

namespace {

// Long enough for the window system and the compositor to show a change on a loaded machine.
constexpr int kSettleMs = 250;

// Runs a nested event loop for ms milliseconds, so timers, window events and painting proceed
// during the wait.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls ready every 10 ms until it holds or more than ms milliseconds have passed; a condition
// that is already true returns at once without any wait.
bool waitUntil(const std::function<bool()>& ready, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms)
            return false;
        wait(10);
    }
    return true;
}

QString describe(QRectF r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The tolerance is inclusive: near(12.5, 13.5) holds, near(12, 13.01) does not.
bool near(double a, double b, double tolerance = 1)
{
    return std::abs(a - b) <= tolerance;
}

// Compares only red, green and blue, each within 40 of 255, so alpha and slight blending are
// ignored; for example, #FF0000 against #E01010 passes with differences of 31, 16 and 16.
bool sameColor(QColor a, QColor b)
{
    constexpr int tolerance = 40;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    // Moves name no button of their own, while presses and releases name the left one; held gives
    // the buttons down after the event, so a release passes Qt::NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent delivers at once to the widget, without going through the window system or the
    // pointer's real position.
    QApplication::sendEvent(target, &event);
}

// A press, moves a few points apart as a hand would make them, and a release.
void drag(QWidget* target, QPointF from, QPointF to)
{
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Twelve moves, each at i/12 of the way; a 60-point drag steps 5 points at a time, and the
    // last move lands exactly on to.
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        sendMouse(target, QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::LeftButton);
        // Processing events between moves lets each one take effect, as separate pointer events
        // would.
        QApplication::processEvents();
    }
    sendMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

void click(QWidget* target, QPointF at)
{
    sendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QApplication::processEvents();
}

void type(const QString& text)
{
    for (const QChar c : text) {
        // Focus is looked up again for each character, because a key can move it; typing stops if
        // nothing has focus.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        // The key code is the upper-case character, as Qt reports letter keys, while the event
        // text keeps the character's own case.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    QApplication::processEvents();
}

// Clicks a toolbar control where it is drawn, as the pointer would.
bool clickControl(AnnotateToolbar* view, const QString& id)
{
    if (!view)
        return false;
    const QList<AnnotateToolbar::Control> controls = view->controls();
    for (const AnnotateToolbar::Control& control : controls) {
        // Only an enabled control with that id is clicked; a missing or disabled one returns
        // false, so the caller's check fails.
        if (control.id == id && control.enabled) {
            // The control's rect is in the view's coordinates, so its centre is where the pointer
            // would press.
            click(view, control.rect.center());
            return true;
        }
    }
    return false;
}

// Whatever the run stores (the settings it depends on, and the width, text size and last tool its
// drawing leaves behind) is put back as it was when it ends.
class PrefsRestorer {
public:
    // Copies the stored values at construction; the destructor hands them back and flushes, so
    // run() creates it before its first Prefs::set call.
    PrefsRestorer() : m_saved(Prefs::storedValues()) {}
    ~PrefsRestorer()
    {
        Prefs::restoreStored(m_saved);
        Prefs::flush();
    }
    PrefsRestorer(const PrefsRestorer&) = delete;
    PrefsRestorer& operator=(const PrefsRestorer&) = delete;

private:
    QHash<QString, QVariant> m_saved;
};

} // namespace

SelfCheck::SelfCheck(QString dir) : m_dir(std::move(dir)) {}

QString SelfCheck::reportPath() const
{
    return QDir(m_dir).filePath(QStringLiteral("report.txt"));
}

void SelfCheck::check(const QString& name, bool ok, const QString& detail)
{
    // A detail is added only to failures, so passing lines stay short; each line is printed at
    // once as well as kept.
    QString line = (ok ? QStringLiteral("PASS ") : QStringLiteral("FAIL ")) + name;
    if (!ok && !detail.isEmpty())
        line += QStringLiteral(": ") + detail;
    m_lines.append(line);
    if (!ok)
        m_failures.append(line);
    QTextStream(stdout) << line << Qt::endl;
}

void SelfCheck::writeReport() const
{
    QFile file(reportPath());
    // If the report cannot be opened, nothing is written, and run()'s status still reflects the
    // failures.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    for (const QString& line : m_lines)
        out << line << '\n';
    if (m_failures.isEmpty()) {
        out << "ALL PASSED\n";
    } else {
        out << "FAILURES:\n";
        for (const QString& line : m_failures)
            out << line << '\n';
    }
}

// The settings window, through its real widgets: a slider dragged by the pointer, a switch that hides
// rows, a colour confirmed in the chooser, and a shortcut recorded from the keyboard.
void SelfCheck::checkSettings()
{
    SettingsWindow::show();
    SettingsView* window = SettingsWindow::view();
    // The window is expected at its opening size of 800 x 600, on the General page; without a view
    // no later step can run.
    check(QStringLiteral("the settings window opens on the General page, 800 x 600"),
          window && waitUntil([&] { return window->isVisible(); }) && window->page() == SettingsPage::general &&
              window->size() == QSize(800, 600));
    if (!window)
        return;

    window->selectPage(SettingsPage::highlight);
    auto* opacity = window->pageView(SettingsPage::highlight)->findChild<SliderRow*>(QStringLiteral("hlOpacity"));
    QSlider* slider = opacity ? opacity->slider() : nullptr;
    const double before = Prefs::doubleFor(Pref::hlOpacity);
    if (slider) {
        // The option is filled from the slider so the style returns where the handle is actually
        // drawn, and the drag starts on it as a user's would.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QPointF handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
        drag(slider, handle, handle + QPointF(60, 0));
    }
    const double after = Prefs::doubleFor(Pref::hlOpacity);
    // The opacity must rise by more than 0.1, and the row's text must show it as a rounded
    // percentage; for example, 0.63 shows as "63 %".
    check(QStringLiteral("dragging the opacity slider stores the opacity at once, and its text follows"),
          slider && after > before + 0.1 && opacity->valueText() == QStringLiteral("%1 %").arg(qRound(after * 100)),
          QStringLiteral("%1 -> %2, shown %3").arg(before).arg(after).arg(opacity ? opacity->valueText() : QString()));

    window->selectPage(SettingsPage::toolbar);
    FormPage* toolbarPage = window->pageView(SettingsPage::toolbar);
    ToggleSwitch* showToolbar = BoundRows::toggleOf(toolbarPage, QStringLiteral("annotateShowControls"));
    const QWidget* position = toolbarPage->findChild<QWidget*>(QStringLiteral("annotateToolbarPosition"));
    // The switch is clicked twice: off first, when the hidden row and the false setting are
    // recorded, then on again, so the setting ends as run() set it.
    if (showToolbar)
        click(showToolbar, QRectF(showToolbar->rect()).center());
    const bool hidden = position && !position->isVisible() && !Prefs::boolFor(Pref::annotateShowControls);
    if (showToolbar)
        click(showToolbar, QRectF(showToolbar->rect()).center());
    check(QStringLiteral("switching the toolbar off hides its position row, and on shows it again"),
          hidden && position->isVisible() && Prefs::boolFor(Pref::annotateShowControls));

    window->selectPage(SettingsPage::highlight);
    ColorWell* well = BoundRows::wellOf(window->pageView(SettingsPage::highlight), QStringLiteral("hlColor"));
    if (well)
        click(well, QRectF(well->rect()).center());
    QColorDialog* chooser = well ? well->dialog() : nullptr;
    if (chooser) {
        waitUntil([&] { return chooser->isVisible(); });
        // The chosen colour has alpha 0x80; the stored value must come out as #12AB34, with the
        // alpha dropped.
        chooser->setCurrentColor(QColor(0x12, 0xAB, 0x34, 0x80));
        chooser->accept();
    }
    check(QStringLiteral("a colour confirmed in the chooser is stored without its opacity"),
          chooser && Prefs::stringFor(Pref::hlColor) == QStringLiteral("#12AB34"), Prefs::stringFor(Pref::hlColor));

    window->selectPage(SettingsPage::shortcuts);
    ShortcutRecorder* recorder = nullptr;
    // If several recorders are bound to annotate, the last one found is used.
    for (ShortcutRecorder* each : window->pageView(SettingsPage::shortcuts)->findChildren<ShortcutRecorder*>())
        if (each->action() == HotKeyAction::annotate)
            recorder = each;
    if (recorder)
        click(recorder->recordButton(), QRectF(recorder->recordButton()->rect()).center());
    const bool recording =
        recorder && recorder->isRecording() && recorder->recordButton()->text() == QStringLiteral("Type the shortcut…");
    // Keys go to the widget grabbing the keyboard if there is one, otherwise to the focus widget.
    if (QWidget* keys = QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : QApplication::focusWidget()) {
        const Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::AltModifier;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_J, held, QStringLiteral("j"));
        QApplication::sendEvent(keys, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_J, held, QStringLiteral("j"));
        QApplication::sendEvent(keys, &release);
    }
    const std::optional<KeyCombo> recorded = HotKeyStore::combo(HotKeyAction::annotate);
    check(QStringLiteral("recording Ctrl+Alt+J for annotation stores it and shows it"),
          recording && recorded == KeyCombo{38, ModifierMask::control | ModifierMask::option} &&
              !recorder->isRecording() && recorder->recordButton()->text() == QStringLiteral("Ctrl+Alt+J"),
          recorded ? recorded->display() : QStringLiteral("no shortcut"));

    window->close();
}

int SelfCheck::run()
{
    if (!QDir().mkpath(m_dir)) {
        QTextStream(stderr) << "scrivio: cannot create " << m_dir << Qt::endl;
        return 1;
    }
    const PrefsRestorer restorer;
    // The checks below assume these: the toolbar shown at the bottom with auto-collapse on, and
    // annotateInteractiveMode and annotateToolIndicator off.
    Prefs::setBool(Pref::annotateShowControls, true);
    Prefs::setString(Pref::annotateToolbarPosition, QStringLiteral("bottom"));
    Prefs::setBool(Pref::annotateToolbarAutoCollapse, true);
    Prefs::setBool(Pref::annotateInteractiveMode, false);
    Prefs::setBool(Pref::annotateToolIndicator, false);

    AnnotateController& controller = AnnotateController::shared();
    AnnotateState& state = controller.state();
    AnnotateController::TestHooks& hooks = controller.testHooks();
    // The pointer stays where it is during the run; the collapse half sees only what the run tells it.
    hooks.mouse.reset();
    hooks.manualCollapse = true;

    controller.show();
    // Waits kSettleMs so the canvases and the toolbar are on screen before they are counted.
    wait(kSettleMs);
    AnnotationSession& session = *controller.session();
    ToolbarWindows& toolbar = session.toolbar();
    const QList<CanvasView*> views = session.views();
    check(QStringLiteral("a canvas on every display"),
          views.size() == QGuiApplication::screens().size() &&
              std::all_of(views.cbegin(), views.cend(), [](const CanvasView* v) { return v->isVisible(); }),
          QStringLiteral("%1 canvases for %2 displays").arg(views.size()).arg(QGuiApplication::screens().size()));
    Canvas* canvas = session.currentCanvas();
    CanvasView* view = session.viewOf(canvas);
    // Without a current canvas and its view no further check can run, so the mode is closed and
    // the report written before returning 1.
    if (!canvas || !view) {
        check(QStringLiteral("a canvas under the pointer"), false);
        controller.hide();
        writeReport();
        return 1;
    }
    // The screen is null when the window has no native handle; the screen captures below are then
    // skipped.
    QScreen* screen = view->window()->windowHandle() ? view->window()->windowHandle()->screen() : nullptr;
    const QRectF visible = Screens::visibleFrame(screen);

    waitUntil([&] { return toolbar.bar() && toolbar.bar()->isVisible(); });
    const QRectF bar = toolbar.bar() ? toolbar.bar()->frame() : QRectF();
    // Compares geo::minY of the bar with the visible frame's minY plus 12, and their centres' x,
    // each within one point.
    check(QStringLiteral("the bar sits 12 points above the bottom of the display, centred"),
          toolbar.bar() && near(geo::minY(bar), geo::minY(visible) + 12) &&
              near(bar.center().x(), visible.center().x()),
          QStringLiteral("bar %1, visible frame %2").arg(describe(bar), describe(visible)));

    // Drawings go in the middle band of the display, clear of the bar.
    const double w = view->width();
    const double h = view->height();
    // Positions are fractions of the view's size; on a 1920 x 1080 view, at(0.5, 0.5) is (960,
    // 540).
    const auto at = [&](double fx, double fy) { return QPointF(w * fx, h * fy); };
    const auto count = [&] { return canvas->items().size(); };
    const auto lastKind = [&] {
        return canvas->items().isEmpty() ? std::nullopt : std::optional(canvas->items().last()->kind);
    };
    // A width of 6 keeps the strokes wide enough for the pixel samples below to land on ink.
    state.setWidth(6);

    // tool is both the suffix of the control id ("tool." + tool) and the value
    // rawValue(state.tool()) must equal after the click; inDrawer tools are reached by opening the
    // tools drawer first.
    struct Stroke {
        const char* tool;
        bool inDrawer;
        ItemKind kind;
        QPointF from, to;
    };
    const QList<Stroke> strokes = {
        {"pen", false, ItemKind::pen, at(0.10, 0.20), at(0.30, 0.20)},
        {"highlighter", false, ItemKind::highlighter, at(0.10, 0.30), at(0.30, 0.30)},
        {"arrow", false, ItemKind::arrow, at(0.35, 0.20), at(0.50, 0.35)},
        {"rect", false, ItemKind::rect, at(0.55, 0.15), at(0.70, 0.35)},
        {"ellipse", false, ItemKind::ellipse, at(0.75, 0.15), at(0.90, 0.35)},
        {"line", true, ItemKind::line, at(0.10, 0.45), at(0.30, 0.55)},
    };
    for (const Stroke& stroke : strokes) {
        const QString tool = QString::fromLatin1(stroke.tool);
        bool clicked = false;
        if (stroke.inDrawer) {
            // The && chain stops at the first failure, so clicked is false when the drawer does
            // not open, and the tool is not clicked.
            clicked = clickControl(toolbar.barView(), QStringLiteral("drawer.tools")) &&
                      waitUntil([&] { return toolbar.rowView() && toolbar.row()->isVisible(); }) &&
                      clickControl(toolbar.rowView(), QStringLiteral("tool.") + tool);
        } else {
            clicked = clickControl(toolbar.barView(), QStringLiteral("tool.") + tool);
        }
        // Each drag must add exactly one item of the expected kind, measured from this count.
        const qsizetype before = count();
        drag(view, stroke.from, stroke.to);
        check(QStringLiteral("%1: the toolbar button picks it and a drag draws one item").arg(tool),
              clicked && rawValue(state.tool()) == tool && count() == before + 1 && lastKind() == stroke.kind,
              QStringLiteral("button %1, tool %2, items %3 -> %4")
                  .arg(clicked ? QStringLiteral("clicked") : QStringLiteral("missing"), rawValue(state.tool()))
                  .arg(before)
                  .arg(count()));
    }

    wait(kSettleMs);
    const QImage shot = screen ? ScreenCapture::captureDisplay(screen, {}) : QImage();
    // Pixel positions are logical points times dpr; at dpr 2, the point (100, 50) reads pixel
    // (200, 100).
    const double dpr = shot.isNull() ? 1 : shot.devicePixelRatio();
    const auto shownAt = [&](QPointF p) { return shot.isNull() ? QColor() : shot.pixelColor((p * dpr).toPoint()); };
    const QColor ink = state.color();
    // (0.20, 0.20) is the middle of the pen stroke, which runs from x 0.10 to 0.30 at y 0.20;
    // (0.55, 0.25) lies on the rectangle's left edge, which spans y 0.15 to 0.35.
    check(QStringLiteral("the pen stroke shows on the screen in the current colour"),
          sameColor(shownAt(at(0.20, 0.20)), ink),
          QStringLiteral("%1 instead of %2").arg(shownAt(at(0.20, 0.20)).name(), ink.name()));
    check(QStringLiteral("the rectangle's edge shows on the screen"), sameColor(shownAt(at(0.55, 0.25)), ink),
          QStringLiteral("%1 instead of %2").arg(shownAt(at(0.55, 0.25)).name(), ink.name()));
    if (!shot.isNull())
        shot.save(QDir(m_dir).filePath(QStringLiteral("drawings.png")));

    // Text: the text tool brings its row; a click starts a text that the keyboard types into.
    clickControl(toolbar.barView(), QStringLiteral("tool.text"));
    check(QStringLiteral("the text tool shows the text row"), waitUntil([&] {
              return toolbar.rowKind() == ToolbarRow::text() && toolbar.row() && toolbar.row()->isVisible();
          }));
    // The short wait lets the text editor start before the keys arrive.
    click(view, at(0.40, 0.50));
    wait(50);
    type(QStringLiteral("Hello"));
    // Restyling goes through the controller, so the live text takes the new size before it is
    // committed.
    controller.updateText([](AnnotateState& s) { s.setTextSize(40); });
    const std::optional<AnnotationItem> typed = canvas->editorItem();
    check(QStringLiteral("typed text goes into the live text, restyled by the text settings"),
          typed && typed->text == u"Hello" && typed->fontSize == 40,
          typed ? QStringLiteral("text \"%1\" at %2").arg(typed->text).arg(typed->fontSize)
                : QStringLiteral("no text being edited"));
    const qsizetype beforeText = count();
    clickControl(toolbar.barView(), QStringLiteral("tool.pen"));
    // Choosing the pen commits the text, which adds one item.
    check(QStringLiteral("choosing another tool commits the text"),
          count() == beforeText + 1 && lastKind() == ItemKind::text && canvas->items().last()->text == u"Hello");

    // Undo on the bar, redo in the more drawer.
    const qsizetype full = count();
    clickControl(toolbar.barView(), QStringLiteral("undo"));
    check(QStringLiteral("undo on the bar removes the last item"), count() == full - 1,
          QStringLiteral("%1 items").arg(count()));
    const bool moreOpen = clickControl(toolbar.barView(), QStringLiteral("drawer.more")) && waitUntil([&] {
                              return toolbar.rowKind() == ToolbarRow::of(ToolbarDrawer::more) && toolbar.row() &&
                                     toolbar.row()->isVisible();
                          });
    check(QStringLiteral("the more drawer opens"), moreOpen);
    clickControl(toolbar.rowView(), QStringLiteral("redo"));
    check(QStringLiteral("redo in the more drawer brings the item back"), count() == full,
          QStringLiteral("%1 items").arg(count()));
    // Clicking the same drawer control again closes the drawer; rowKind must then be empty and no
    // row may be shown.
    clickControl(toolbar.barView(), QStringLiteral("drawer.more"));
    check(QStringLiteral("the more drawer closes"),
          waitUntil([&] { return !toolbar.rowKind() && (!toolbar.row() || !toolbar.row()->isVisible()); }));

    // The style drawer: its row sits above the bar, and a swatch sets the colour of the next stroke.
    clickControl(toolbar.barView(), QStringLiteral("style"));
    const bool styleOpen = waitUntil([&] {
        return toolbar.rowKind() == ToolbarRow::of(ToolbarDrawer::style) && toolbar.row() && toolbar.row()->isVisible();
    });
    // Animations are finished first, so the frames are measured at their final positions.
    toolbar.finishAnimations();
    const QRectF row = toolbar.row() ? toolbar.row()->frame() : QRectF();
    const QRectF barNow = toolbar.bar() ? toolbar.bar()->frame() : QRectF();
    check(QStringLiteral("the style drawer opens above the bar, 6 points of gap, centred"),
          styleOpen && near(geo::minY(row), geo::maxY(barNow) - 14) && near(row.center().x(), barNow.center().x()),
          QStringLiteral("row %1, bar %2").arg(describe(row), describe(barNow)));
    const QList<QColor> favourites = Prefs::favColors();
    clickControl(toolbar.rowView(), QStringLiteral("swatch.2"));
    check(QStringLiteral("a swatch sets the colour"),
          favourites.size() > 2 && state.color().rgb() == favourites[2].rgb() && !state.rainbow(),
          state.color().name());
    if (toolbar.bar()) {
        const QImage bars = screen ? ScreenCapture::captureDisplay(screen, {}) : QImage();
        if (!bars.isNull()) {
            // The bar and row frames are united, mapped from global coordinates, made relative to
            // the screen's top-left, and scaled by dpr to crop toolbar.png.
            const QRectF both = Screens::fromGlobal(barNow.united(row)).translated(-screen->geometry().topLeft());
            bars.copy(QRectF(both.topLeft() * dpr, both.size() * dpr).toAlignedRect())
                .save(QDir(m_dir).filePath(QStringLiteral("toolbar.png")));
        }
    }
    clickControl(toolbar.barView(), QStringLiteral("style"));
    check(QStringLiteral("the style drawer closes"),
          waitUntil([&] { return !toolbar.rowKind() && (!toolbar.row() || !toolbar.row()->isVisible()); }));

    // Collapse, with the pointer and the time given: far for 0.4 s keeps the bar, 0.5 s folds it into
    // the pill; 100 points away keeps it folded, 69 brings it back.
    const QRectF capsule = toolbar.bar() ? geo::grownBy(toolbar.bar()->frame(), -ToolbarGeometry::kMargin) : QRectF();
    // The times are seconds on the toolbar's own clock, starting 2 s after it recorded the bar as
    // shown.
    const double start = toolbar.shownAt() + 2;
    const auto above = [&](double distance) { return QPointF(capsule.center().x(), geo::maxY(capsule) + distance); };
    // The pointer stays 121 points beyond the capsule for three calls, at start, start + 0.4 and
    // start + 0.5; the bar must still stand at 0.4 and be folded at 0.5.
    toolbar.updateCollapse(above(121), start);
    toolbar.updateCollapse(above(121), start + 0.4);
    const bool heldAt04 = !state.toolbarCollapsed();
    toolbar.updateCollapse(above(121), start + 0.5);
    const bool collapsed = state.toolbarCollapsed();
    check(QStringLiteral("the bar stays for 0.4 s with the pointer far away, and folds at 0.5 s"),
          heldAt04 && collapsed);
    toolbar.finishAnimations();
    wait(kSettleMs);
    check(QStringLiteral("the pill shows; the folded bar lets clicks through and shows no row"),
          toolbar.pill() && toolbar.pill()->isVisible() && toolbar.bar() && toolbar.bar()->isClickThrough() &&
              (!toolbar.row() || !toolbar.row()->isVisible()));
    const QRectF pill = toolbar.pill() ? geo::grownBy(toolbar.pill()->frame(), -ToolbarGeometry::kMargin) : QRectF();
    const auto abovePill = [&](double distance) { return QPointF(pill.center().x(), geo::maxY(pill) + distance); };
    // Measured from the pill's own shrunk frame: 100 points away must keep it folded, and 69 must
    // bring the bar back.
    toolbar.updateCollapse(abovePill(100), start + 1);
    const bool stillFolded = state.toolbarCollapsed();
    toolbar.updateCollapse(abovePill(69), start + 1.1);
    check(QStringLiteral("the pill stays at 100 points and the bar returns at 69"),
          stillFolded && !state.toolbarCollapsed());
    toolbar.finishAnimations();
    wait(kSettleMs);
    check(QStringLiteral("after expanding, the pill is gone and the bar takes clicks"),
          (!toolbar.pill() || !toolbar.pill()->isVisible()) && toolbar.bar() && !toolbar.bar()->isClickThrough());

    // The same through the poll, as the pointer would drive it.
    hooks.manualCollapse = false;
    // With manualCollapse off, the poll reads hooks.mouse, so placing it 400 points away and then
    // at the capsule's centre stands in for moving the pointer; each change gets up to 3 s.
    hooks.mouse = above(400);
    check(QStringLiteral("the poll folds the bar when the pointer stays away"),
          waitUntil([&] { return state.toolbarCollapsed(); }, 3000));
    hooks.mouse = capsule.center();
    check(QStringLiteral("the poll brings the bar back when the pointer comes near"),
          waitUntil([&] { return !state.toolbarCollapsed(); }, 3000));
    // Puts the hooks back before leaving, so the poll no longer sees the test position.
    hooks.mouse.reset();
    hooks.manualCollapse = true;

    // QPointer turns null when its object is deleted, so the check can tell whether hide()
    // destroyed the toolbar and the canvas.
    QPointer<OverlayPanel> barWindow = toolbar.bar();
    QPointer<CanvasView> shown = view;
    controller.hide();
    wait(kSettleMs);
    check(QStringLiteral("leaving annotation mode removes the canvases and the toolbar"),
          !controller.isActive() && !barWindow && !shown);
    // Collapse is left to the poll again before the settings checks.
    hooks.manualCollapse = false;

    checkSettings();

    // The report is written after every check, including the settings checks, and the status is 1
    // when any line failed.
    writeReport();
    QTextStream(stdout) << (m_failures.isEmpty() ? "ALL PASSED" : "FAILURES") << Qt::endl;
    return m_failures.isEmpty() ? 0 : 1;
}

} // namespace scrivio
