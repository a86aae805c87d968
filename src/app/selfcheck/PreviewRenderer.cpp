#include "app/selfcheck/PreviewRenderer.h"

#include "core/annotate/AnnotateState.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/InertToolbarController.h"

#include <QDir>
#include <QImage>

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

QImage render(const Look& look, ToolbarController& controller)
{
    AnnotateState state;
    look.setUp(state);
    AnnotateToolbar view(state, controller, look.part);
    view.resize(view.sizeHint());
    QImage image(view.size() * kDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDevicePixelRatio);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

Result renderToolbar(const QString& dir)
{
    Result result;
    const QDir folder(dir);
    if (!folder.mkpath(QStringLiteral("."))) {
        result.error = u"cannot create the folder " + dir;
        return result;
    }
    InertToolbarController controller;
    for (const Look& look : kLooks) {
        const QString path = folder.filePath(QString::fromUtf16(look.file) + u".png");
        if (!render(look, controller).save(path, "PNG")) {
            result.error = u"cannot write " + path;
            return result;
        }
        result.files.append(path);
    }
    return result;
}

} // namespace scrivio::PreviewRenderer
