/*
 * Maps the annotation enums to their stored names and display labels, and picks the fonts for text
 * items. The ten item kinds and the other small enums have fixed tables. The tools come from one
 * table, kTools, which also carries each tool's symbol name, shortcut key and the item kind it
 * draws. Lookups by tool index that table directly. fontFor resolves each text design to an
 * installed family once, caches the family name, and then builds a sized, weighted font on every
 * call.
 */
#include "core/annotate/AnnotationModel.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <array>

namespace scrivio {

template <> std::span<const EnumCase<ItemKind>> enumCases()
{
    static const EnumCase<ItemKind> cases[] = {
        {ItemKind::pen, u"pen"},
        {ItemKind::line, u"line"},
        {ItemKind::arrow, u"arrow"},
        {ItemKind::rect, u"rect"},
        {ItemKind::ellipse, u"ellipse"},
        {ItemKind::rhombus, u"rhombus"},
        {ItemKind::highlighter, u"highlighter"},
        {ItemKind::text, u"text"},
        {ItemKind::step, u"step"},
        {ItemKind::redact, u"redact"},
    };
    return cases;
}

namespace {

// One row per tool. kind is empty for the move, laser and eraser tools, which draw no item.
struct ToolInfo {
    AnnotateTool tool;
    const char16_t* raw;
    const char16_t* label;
    const char16_t* symbol;
    char16_t key;
    std::optional<ItemKind> kind;
};

// The rows must follow the order of the AnnotateTool enum, because info() indexes this table by
// the enum's integer value.
const ToolInfo kTools[] = {
    {AnnotateTool::move, u"move", u"Select / move", u"cursorarrow", u'M', std::nullopt},
    {AnnotateTool::pen, u"pen", u"Freehand", u"scribble", u'P', ItemKind::pen},
    {AnnotateTool::line, u"line", u"Line", u"line.diagonal", u'L', ItemKind::line},
    {AnnotateTool::arrow, u"arrow", u"Arrow", u"arrow.up.right", u'A', ItemKind::arrow},
    {AnnotateTool::rect, u"rect", u"Rectangle", u"rectangle", u'R', ItemKind::rect},
    {AnnotateTool::ellipse, u"ellipse", u"Circle", u"circle", u'C', ItemKind::ellipse},
    {AnnotateTool::rhombus, u"rhombus", u"Diamond", u"diamond", u'D', ItemKind::rhombus},
    {AnnotateTool::highlighter, u"highlighter", u"Highlighter", u"highlighter", u'H', ItemKind::highlighter},
    {AnnotateTool::text, u"text", u"Text", u"textformat", u'T', ItemKind::text},
    {AnnotateTool::step, u"step", u"Numbered steps", u"1.circle", u'N', ItemKind::step},
    {AnnotateTool::redact, u"redact", u"Blur / redact", u"eye.slash", u'B', ItemKind::redact},
    {AnnotateTool::laser, u"laser", u"Laser pointer", u"smallcircle.filled.circle", u'X', std::nullopt},
    {AnnotateTool::eraser, u"eraser", u"Eraser", u"eraser", u'E', std::nullopt},
};

const ToolInfo& info(AnnotateTool tool)
{
    // There is no bounds check: a value outside the enum reads past the table.
    return kTools[static_cast<int>(tool)];
}

} // namespace

template <> std::span<const EnumCase<AnnotateTool>> enumCases()
{
    // Built once, on first call, from kTools, so the names and labels cannot drift from the tool
    // table.
    static const auto cases = [] {
        std::array<EnumCase<AnnotateTool>, std::size(kTools)> result{};
        for (size_t i = 0; i < std::size(kTools); ++i)
            result[i] = {kTools[i].tool, kTools[i].raw, kTools[i].label};
        return result;
    }();
    return cases;
}

template <> std::span<const EnumCase<TextStyle>> enumCases()
{
    static const EnumCase<TextStyle> cases[] = {
        {TextStyle::plain, u"plain"},       {TextStyle::outline, u"outline"}, {TextStyle::pill, u"pill"},
        {TextStyle::subtitle, u"subtitle"}, {TextStyle::shadow, u"shadow"},
    };
    return cases;
}

template <> std::span<const EnumCase<TextDesign>> enumCases()
{
    static const EnumCase<TextDesign> cases[] = {
        {TextDesign::system, u"system"},
        {TextDesign::rounded, u"rounded"},
        {TextDesign::serif, u"serif"},
        {TextDesign::mono, u"mono"},
    };
    return cases;
}

template <> std::span<const EnumCase<Board>> enumCases()
{
    static const EnumCase<Board> cases[] = {{Board::none, u"none"}, {Board::white, u"white"}, {Board::black, u"black"}};
    return cases;
}

template <> std::span<const EnumCase<ToolbarDrawer>> enumCases()
{
    static const EnumCase<ToolbarDrawer> cases[] = {
        {ToolbarDrawer::tools, u"tools"},
        {ToolbarDrawer::style, u"style"},
        {ToolbarDrawer::more, u"more"},
    };
    return cases;
}

namespace Tools {

QString symbol(AnnotateTool tool)
{
    return QString::fromUtf16(info(tool).symbol);
}
QString key(AnnotateTool tool)
{
    // A one-character string holding the tool's shortcut letter, for example "P" for the pen.
    return QString(QChar(info(tool).key));
}
std::optional<ItemKind> kind(AnnotateTool tool)
{
    return info(tool).kind;
}

// The input is upper-cased first, so "p" and "P" both give the pen. F and O are checked before the
// table, and neither is any tool's own key. Any input that is not exactly one character after
// upper-casing gives no tool.
std::optional<AnnotateTool> fromKey(const QString& character)
{
    const QString upper = character.toUpper();
    if (upper == u"F")
        return AnnotateTool::pen;
    if (upper == u"O")
        return AnnotateTool::ellipse;
    for (const ToolInfo& t : kTools)
        if (upper.size() == 1 && upper.front() == QChar(t.key))
            return t.tool;
    return std::nullopt;
}

} // namespace Tools

QString textStyleName(TextStyle style)
{
    // The shadow case breaks out of the switch, so it and any value outside the enum fall through
    // to "Shadow".
    switch (style) {
    case TextStyle::plain:
        return QStringLiteral("Simple");
    case TextStyle::outline:
        return QStringLiteral("Outline");
    case TextStyle::pill:
        return QStringLiteral("Label");
    case TextStyle::subtitle:
        return QStringLiteral("Subtitle");
    case TextStyle::shadow:
        break;
    }
    return QStringLiteral("Shadow");
}

namespace {

// Families tried for each design, first installed one wins. The system design follows the desktop's
// own sans font.
QStringList familiesFor(TextDesign design)
{
    // An empty list makes fontFor keep the desktop's general font.
    switch (design) {
    case TextDesign::system:
        return {};
    case TextDesign::rounded:
        return {QStringLiteral("Comfortaa"), QStringLiteral("M PLUS Rounded 1c"), QStringLiteral("Nunito")};
    case TextDesign::serif:
        return {QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")};
    case TextDesign::mono:
        return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                QStringLiteral("Liberation Mono")};
    }
    return {};
}

} // namespace

QFont fontFor(TextDesign design, double size, bool bold)
{
    // Looking families up is slow next to a hit test or a frame, and the answer only changes when
    // fonts are installed, so each design's family is chosen once. Only names are kept: fonts must
    // not outlive the application object.
    static QHash<TextDesign, QString> chosen;
    auto family = chosen.find(design);
    if (family == chosen.end()) {
        // The system font is the fallback when no listed family is installed.
        QString name = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        for (const QString& candidate : familiesFor(design)) {
            if (QFontDatabase::hasFamily(candidate)) {
                name = candidate;
                break;
            }
        }
        // The chosen name is cached even when it is only the fallback. A family installed later is
        // not picked up until the process restarts.
        family = chosen.insert(design, name);
    }
    QFont font(*family);
    font.setStyleHint(QFont::AnyStyle, QFont::PreferAntialias);
    // The pixel size is rounded and never below 1. A size of 0.4 gives 1, and 27.6 gives 28.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(bold ? QFont::ExtraBold : QFont::Medium);
    return font;
}

} // namespace scrivio
