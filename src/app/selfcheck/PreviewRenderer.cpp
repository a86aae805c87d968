#include "app/selfcheck/PreviewRenderer.h"

#include "core/Clock.h"
#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "core/timer/TimerModel.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/InertToolbarController.h"
#include "ui/keystrokes/KeystrokeView.h"
#include "ui/timer/TimerPillView.h"

#include <QDir>
#include <QImage>

#include <functional>

namespace scrivio::PreviewRenderer {

namespace {

// Only setters that persist nothing are used: a preview must leave the user's settings alone.
struct Look {
    const char16_t* file;
    ToolbarPart part;
    void (*setUp)(AnnotateState&);
};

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

QImage picture(QWidget& view)
{
    view.resize(view.sizeHint());
    QImage image(view.size() * kDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDevicePixelRatio);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage toolbar(const Look& look, ToolbarController& controller)
{
    AnnotateState state;
    look.setUp(state);
    AnnotateToolbar view(state, controller, look.part);
    return picture(view);
}

QImage bubble(const QString& text)
{
    KeystrokeView view;
    view.setContent(text, Prefs::doubleFor(Pref::ksFontSize));
    return picture(view);
}

// A clock that stands where it is put: the pill's time is whatever the picture needs.
class StillClock final : public Clock {
public:
    double monotonic() const override { return m_now; }
    double wall() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now = 0;
};

QImage pill(TimerMode mode, double seconds, bool paused)
{
    StillClock clock;
    TimerModel model(clock);
    model.reset(mode, 1);
    clock.set(seconds);
    model.tick();
    if (paused)
        model.togglePause();
    TimerPillView view(model);
    return picture(view);
}

struct Picture {
    const char16_t* file;
    std::function<QImage()> make;
};

} // namespace

Result render(const QString& dir)
{
    Result result;
    const QDir folder(dir);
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
        if (!picture.make().save(path, "PNG")) {
            result.error = u"cannot write " + path;
            return result;
        }
        result.files.append(path);
    }
    return result;
}

} // namespace scrivio::PreviewRenderer
