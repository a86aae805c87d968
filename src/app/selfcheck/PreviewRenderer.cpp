/*
 * Renders previews of the annotation toolbar, the keystroke bubble, the timer pill and the
 * settings window into PNG files. For each toolbar picture, a Look sets up a fresh AnnotateState
 * through its function, and an AnnotateToolbar bound to one shared InertToolbarController draws
 * it. Small views are resized to their size hint and rendered offscreen at kDevicePixelRatio. The
 * settings window is shown with WA_DontShowOnScreen so that its pages lay out, then rendered with
 * its window background in two palettes. render() stops at the first file it cannot write and
 * reports its path.
 */
#include "app/selfcheck/PreviewRenderer.h"

#include "core/Clock.h"
#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "core/timer/TimerModel.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/InertToolbarController.h"
#include "ui/keystrokes/KeystrokeView.h"
#include "ui/settings/SettingsView.h"
#include "ui/timer/TimerPillView.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPalette>

#include <functional>

namespace scrivio::PreviewRenderer {

namespace {

// Only setters that persist nothing are used: a preview must leave the user's settings alone.
struct Look {
    // The PNG's base name, without the extension.
    const char16_t* file;
    ToolbarPart part;
    // A plain function pointer is enough because every lambda in kLooks captures nothing.
    void (*setUp)(AnnotateState&);
};

// Several entries share a part and differ only in state, for example the main bar with the pen,
// with the rhombus and undo available, with the text tool, and with the style drawer open.
const Look kLooks[] = {
    {u"toolbar-main", ToolbarPart::main(), [](AnnotateState& s) { s.setTool(AnnotateTool::pen); }},
    {u"toolbar-main-extra-tool", ToolbarPart::main(),
     [](AnnotateState& s) {
         s.setTool(AnnotateTool::rhombus);
         s.setCanUndo(true);
     }},
    {u"toolbar-main-text-tool", ToolbarPart::main(), [](AnnotateState& s) { s.setTool(AnnotateTool::text); }},
    {u"toolbar-main-drawer-open", ToolbarPart::main(),
     [](AnnotateState& s) {
         s.setTool(AnnotateTool::pen);
         s.setDrawer(ToolbarDrawer::style);
     }},
    {u"toolbar-pill", ToolbarPart::pill(), [](AnnotateState& s) { s.setTool(AnnotateTool::pen); }},
    {u"toolbar-pill-extra-tool", ToolbarPart::pill(), [](AnnotateState& s) { s.setTool(AnnotateTool::rhombus); }},
    {u"toolbar-pill-laser", ToolbarPart::pill(), [](AnnotateState& s) { s.setTool(AnnotateTool::laser); }},
    {u"toolbar-drawer-tools", ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::tools)),
     [](AnnotateState& s) { s.setTool(AnnotateTool::pen); }},
    {u"toolbar-drawer-tools-extra-tool", ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::tools)),
     [](AnnotateState& s) { s.setTool(AnnotateTool::rhombus); }},
    {u"toolbar-drawer-style", ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::style)),
     [](AnnotateState& s) { s.setTool(AnnotateTool::pen); }},
    {u"toolbar-drawer-style-rainbow", ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::style)),
     [](AnnotateState& s) {
         s.setTool(AnnotateTool::pen);
         s.setRainbow(true);
         s.setFill(true);
     }},
    {u"toolbar-drawer-more", ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::more)),
     [](AnnotateState& s) { s.setTool(AnnotateTool::pen); }},
    {u"toolbar-drawer-more-top", ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::more)),
     [](AnnotateState& s) {
         s.setTool(AnnotateTool::pen);
         s.setToolbarAtBottom(false);
         s.setCanRedo(true);
         s.setBoard(Board::white);
     }},
    {u"toolbar-text", ToolbarPart::of(ToolbarRow::text()), [](AnnotateState& s) { s.setTool(AnnotateTool::text); }},
    {u"toolbar-text-focused", ToolbarPart::of(ToolbarRow::text()),
     [](AnnotateState& s) {
         s.setTool(AnnotateTool::move);
         s.setTextFocused(true);
     }},
};

// A dark desktop theme, for the settings window's second look.
QPalette darkPalette()
{
    // Starts from a default palette and sets each role the settings widgets use. Placeholder text
    // is the text colour at alpha 128 of 255, about half opacity.
    QPalette dark;
    const QColor text(0xFC, 0xFC, 0xFC);
    dark.setColor(QPalette::Window, QColor(0x2A, 0x2E, 0x32));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(0x1B, 0x1E, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3B));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::BrightText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::Light, QColor(0x40, 0x46, 0x4C));
    dark.setColor(QPalette::Midlight, QColor(0x36, 0x3B, 0x40));
    dark.setColor(QPalette::Mid, QColor(0x24, 0x27, 0x2B));
    dark.setColor(QPalette::Dark, QColor(0x14, 0x16, 0x18));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3B));
    dark.setColor(QPalette::ToolTipText, text);
    QColor placeholder = text;
    placeholder.setAlpha(128);
    dark.setColor(QPalette::PlaceholderText, placeholder);
    dark.setColor(QPalette::Link, QColor(0x1D, 0x99, 0xF3));
    return dark;
}

// A window's picture with its background, as it shows on the screen.
QImage windowPicture(QWidget& widget)
{
    // The image holds size × kDevicePixelRatio pixels; for example, an 800 x 600 window gives 1600
    // x 1200. Setting the ratio lets render() paint at the logical size.
    QImage image(widget.size() * kDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDevicePixelRatio);
    image.fill(Qt::transparent);
    // DrawWindowBackground fills the window's own background, so the picture is opaque, as on
    // screen.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage picture(QWidget& view)
{
    // These views are never shown, so they are laid out at their preferred size before rendering.
    view.resize(view.sizeHint());
    QImage image(view.size() * kDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDevicePixelRatio);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground, only the view's own painting lands on the transparent fill.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage toolbar(const Look& look, ToolbarController& controller)
{
    // A fresh state for each picture keeps one look's setup from carrying into the next.
    AnnotateState state;
    look.setUp(state);
    AnnotateToolbar view(state, controller, look.part);
    return picture(view);
}

QImage bubble(const QString& text)
{
    KeystrokeView view;
    // The bubble uses the font size currently stored in the settings.
    view.setContent(text, Prefs::doubleFor(Pref::ksFontSize));
    return picture(view);
}

// A clock that stands where it is put: the pill's time is whatever the picture needs.
class StillClock final : public Clock {
public:
    // Both clocks return the same set value, so monotonic and wall time cannot drift apart in a
    // picture.
    double monotonic() const override { return m_now; }
    double wall() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now = 0;
};

// The clock reads 0 while the model resets and then jumps to the given seconds, so the single tick
// takes up all the elapsed time. For example, the running stopwatch at 754 s has 12 min 34 s on
// it.
QImage pill(TimerMode mode, double seconds, bool paused)
{
    StillClock clock;
    TimerModel model(clock);
    model.reset(mode, 1);
    clock.set(seconds);
    model.tick();
    // Paused after the tick, so the pill shows the time reached, not zero.
    if (paused)
        model.togglePause();
    TimerPillView view(model);
    return picture(view);
}

// Pairs a file name with a deferred maker, so each view is built only when its file is about to be
// written.
struct Picture {
    const char16_t* file;
    std::function<QImage()> make;
};

} // namespace

Result render(const QString& dir)
{
    Result result;
    const QDir folder(dir);
    // mkpath(".") creates dir and any missing parents, and succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        result.error = u"cannot create the folder " + dir;
        return result;
    }
    InertToolbarController controller;
    QList<Picture> pictures;
    for (const Look& look : kLooks)
        pictures.append({look.file, [&look, &controller] { return toolbar(look, controller); }});
    pictures.append({u"keystrokes-shortcut", [] { return bubble(QStringLiteral("Ctrl+C  Ctrl+V  Meta+Shift+4")); }});
    pictures.append({u"keystrokes-text", [] { return bubble(QStringLiteral("Hello, audience")); }});
    pictures.append({u"timer-running", [] { return pill(TimerMode::stopwatch, 754, false); }});
    pictures.append({u"timer-paused", [] { return pill(TimerMode::stopwatch, 150, true); }});
    pictures.append({u"timer-overtime", [] { return pill(TimerMode::countdown, 72, false); }});
    for (const Picture& picture : pictures) {
        const QString path = folder.filePath(QString::fromUtf16(picture.file) + u".png");
        // A failed save ends the run; the files already written stay listed in result.files.
        if (!picture.make().save(path, "PNG")) {
            result.error = u"cannot write " + path;
            return result;
        }
        result.files.append(path);
    }
    // One state serves both looks and every page; the view receives it from here.
    AnnotateState state;
    for (const bool dark : {false, true}) {
        SettingsView view(state, {});
        // WA_DontShowOnScreen lets show() lay out and polish the window without putting it on the
        // display.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        if (dark)
            view.setPalette(darkPalette());
        view.show();
        for (const auto& page : enumCases<SettingsPage>()) {
            view.selectPage(page.value);
            // Pending events are processed so the new page is laid out before it is rendered.
            QCoreApplication::processEvents();
            const QString path =
                folder.filePath(u"settings-" + rawValue(page.value) + (dark ? u"-dark"_qs : QString()) + u".png");
            if (!windowPicture(view).save(path, "PNG")) {
                result.error = u"cannot write " + path;
                return result;
            }
            result.files.append(path);
        }
        view.hide();
    }
    return result;
}

} // namespace scrivio::PreviewRenderer
