/*
 * Draws the shortcuts card from a fixed table of columns, sections and rows. The constructor runs
 * layOut once, which measures every string with font metrics and stores placed texts and chips. It
 * also stores each column's key frame width and whole width and the overall size. sizeHint, card
 * and cardRegion all derive from that stored size, and paintEvent only replays the stored
 * rectangles. Nothing is remeasured after construction.
 */
#include "ui/annotate/CheatSheetView.h"

#include "core/annotate/AnnotationModel.h"

#include <QBitmap>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace scrivio {

namespace {

// Transparent border around the card; card() insets the widget by it, and the size adds it on both
// sides.
constexpr double kMargin = 12;
// Space inside the card between its edge and the header and columns.
constexpr double kPadding = 16;
constexpr double kCornerRadius = 16;
constexpr double kHeaderSpacing = 10;
constexpr double kHeaderGap = 8;
constexpr double kColumnSpacing = 20;
constexpr double kSectionSpacing = 12;
constexpr double kSectionTitleSpacing = 6;
constexpr double kRowSpacing = 5;
constexpr double kChipPaddingX = 5;
constexpr double kChipPaddingY = 1;
constexpr double kChipRadius = 4;
constexpr double kChipToDescription = 8;
// The room a key frame leaves around its text, and the frame of a column without rows.
constexpr double kKeyAllowance = 14;
constexpr double kEmptyKeyWidth = 20;

// Dimmed white for the hint and the section titles.
const QColor kSecondary = QColor::fromRgbF(1, 1, 1, 0.6f);

// Sizes in pixels, not points, so the layout does not scale with the screen's point density.
QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QSizeF textSize(const QFont& font, const QString& text)
{
    // Width is the text's advance and height the font's full line height, so every text of one
    // font gets the same height whatever its glyphs.
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

struct RowText {
    const char16_t* key;
    const char16_t* description;
};

// Keeps rows in the order given.
CheatSheetView::Section section(const char16_t* title, std::initializer_list<RowText> rows)
{
    CheatSheetView::Section result{QString::fromUtf16(title), {}};
    for (const RowText& row : rows)
        result.rows.append({QString::fromUtf16(row.key), QString::fromUtf16(row.description)});
    return result;
}

CheatSheetView::Section toolsSection()
{
    CheatSheetView::Section tools{QStringLiteral("Tools"), {}};
    // One row per enumerated tool, so the Tools column grows and shrinks with the enum's cases.
    for (const auto& tool : enumCases<AnnotateTool>())
        tools.rows.append({Tools::key(tool.value), label(tool.value)});
    return tools;
}

} // namespace

QList<CheatSheetView::Column> CheatSheetView::columns()
{
    // Three columns: tools alone, then Text with Style, then While drawing with Screen.
    return {
        {toolsSection()},
        {
            section(u"Text", {{u"T + click", u"New text"},
                              {u"Click a text", u"Edit it"},
                              {u"Drag a text", u"Move it"},
                              {u"Double-click", u"Edit (any tool)"},
                              {u"↩", u"New line"},
                              {u"Esc  Ctrl+↩", u"Commit"},
                              {u"[  ]", u"Text size"}}),
            section(u"Style", {{u"1 – 5  ·  0", u"Colors  ·  rainbow"},
                               {u"[  ]", u"Width"},
                               {u"Alt 1 – 9", u"Direct width"},
                               {u"G  ·  V", u"Filled  ·  dashed"},
                               {u"Right-click", u"Next color"}}),
        },
        {
            section(u"While drawing", {{u"Shift", u"Straight / square / circle"},
                                       {u"Alt", u"Filled shape"},
                                       {u"Super", u"Auto-erase this stroke"},
                                       {u"Ctrl click  ·  M", u"Select / move"},
                                       {u"⌫", u"Delete selection"}}),
            section(u"Screen", {{u"W  ·  K", u"Whiteboard / blackboard"},
                                {u"Z", u"Auto-erase"},
                                {u"Hold Right Ctrl", u"Click through"},
                                {u"Tab", u"Toolbar"},
                                {u"Ctrl+Z  Ctrl+Shift+Z", u"Undo / redo"},
                                {u"Ctrl+C  Ctrl+S", u"Copy / save"},
                                {u"Ctrl+⌫", u"Clear all"},
                                {u"Esc", u"Exit"}}),
        },
    };
}

// Section titles are dropped; only the rows, in order, are returned.
QList<CheatSheetView::Row> CheatSheetView::rowsOf(const Column& column)
{
    QList<Row> rows;
    for (const Section& s : column)
        rows.append(s.rows);
    return rows;
}

// Width is the widest key's advance, rounded up, plus kKeyAllowance. For example, a widest advance
// of 30.2 gives 31 + 14 = 45. With no rows the result is kEmptyKeyWidth.
double CheatSheetView::keyWidth(const QList<Row>& rows)
{
    if (rows.isEmpty())
        return kEmptyKeyWidth;
    // Measured in the system face, while chips draw in the rounded one; layOut widens the frame
    // where the chip face runs wider.
    const QFontMetricsF metrics(systemFont(11, QFont::DemiBold));
    double widest = 0;
    for (const Row& row : rows)
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(row.key)) + kKeyAllowance);
    return widest;
}

CheatSheetView::CheatSheetView(QWidget* parent)
    : QWidget(parent), m_titleFont(fontFor(TextDesign::rounded, 15, true)), m_hintFont(systemFont(11, QFont::Normal)),
      m_sectionFont(systemFont(10, QFont::Bold)), m_chipFont(fontFor(TextDesign::rounded, 11, false)),
      m_descriptionFont(systemFont(11, QFont::Normal))
{
    // fontFor is asked for a non-bold face, then the weight is raised to DemiBold.
    m_chipFont.setWeight(QFont::DemiBold);
    setAttribute(Qt::WA_TranslucentBackground);
    // Laid out in the constructor so sizeHint is right before the widget is ever shown, and the
    // widget is resized to it.
    layOut();
    resize(sizeHint());
}

const QFont& CheatSheetView::fontOf(TextRole role) const
{
    switch (role) {
    case TextRole::title:
        return m_titleFont;
    case TextRole::hint:
        return m_hintFont;
    case TextRole::section:
        return m_sectionFont;
    case TextRole::description:
        // Falls out of the switch so that the description font is also the fallback for any other
        // value.
        break;
    }
    return m_descriptionFont;
}

// Places every text and chip in widget coordinates. Columns are measured first, since the header
// spans them and the flexible space between its two texts takes whatever they leave.
void CheatSheetView::layOut()
{
    const QList<Column> content = columns();
    // One row height for all rows: the taller of a chip (line height plus 1 above and below) and a
    // description line. "M" only serves to get a line height.
    const double chipHeight = textSize(m_chipFont, QStringLiteral("M")).height() + 2 * kChipPaddingY;
    const double descriptionHeight = textSize(m_descriptionFont, QStringLiteral("M")).height();
    const double rowHeight = std::max(chipHeight, descriptionHeight);
    const double sectionTitleHeight = textSize(m_sectionFont, QStringLiteral("M")).height();

    m_keyFrameWidths.clear();
    m_columnWidths.clear();
    double columnsHeight = 0;
    for (const Column& column : content) {
        // A chip in a wider face than the one the key width is measured in still gets a frame of
        // its own size, and the whole column follows, so the chips keep lining up.
        double frame = keyWidth(rowsOf(column));
        double width = 0;
        double height = 0;
        for (const Section& s : column) {
            for (const Row& row : s.rows)
                frame = std::max(frame, std::ceil(textSize(m_chipFont, row.key).width()) + 2 * kChipPaddingX);
        }
        for (const Section& s : column) {
            width = std::max(width, textSize(m_sectionFont, s.title).width());
            for (const Row& row : s.rows)
                width =
                    std::max(width, frame + kChipToDescription + textSize(m_descriptionFont, row.description).width());
            // No spacing before a column's first section.
            if (height > 0)
                height += kSectionSpacing;
            height += sectionTitleHeight;
            if (!s.rows.isEmpty())
                height += kSectionTitleSpacing + s.rows.size() * rowHeight + (s.rows.size() - 1) * kRowSpacing;
        }
        m_keyFrameWidths.append(frame);
        m_columnWidths.append(width);
        columnsHeight = std::max(columnsHeight, height);
    }
    double columnsWidth = 0;
    for (const double w : std::as_const(m_columnWidths))
        columnsWidth += w;
    // Gaps between columns only, and none for an empty list.
    columnsWidth += std::max<qsizetype>(0, m_columnWidths.size() - 1) * kColumnSpacing;

    const QString title = QStringLiteral("Shortcuts");
    const QString hint = QStringLiteral("? or Esc to close");
    const QSizeF titleSize = textSize(m_titleFont, title);
    const QSizeF hintSize = textSize(m_hintFont, hint);
    const double headerHeight = std::max(titleSize.height(), hintSize.height());
    // If the title, the gap and the hint are wider than the columns, the card widens and the spare
    // space is left to the right of the columns.
    const double contentWidth = std::max(columnsWidth, titleSize.width() + kHeaderGap + hintSize.width());
    const double contentHeight = headerHeight + kHeaderSpacing + columnsHeight;

    m_texts.clear();
    m_chips.clear();
    const double left = kMargin + kPadding;
    const double top = kMargin + kPadding;
    // Both header texts are centred vertically on the taller of the two, and the hint's right edge
    // sits at the content's right edge.
    m_texts.append(
        {QRectF(QPointF(left, top + (headerHeight - titleSize.height()) / 2), titleSize), title, TextRole::title});
    m_texts.append(
        {QRectF(QPointF(left + contentWidth - hintSize.width(), top + (headerHeight - hintSize.height()) / 2),
                hintSize),
         hint, TextRole::hint});

    double x = left;
    const double columnsTop = top + headerHeight + kHeaderSpacing;
    for (qsizetype c = 0; c < content.size(); ++c) {
        double y = columnsTop;
        bool first = true;
        for (const Section& s : content[c]) {
            // std::exchange clears the flag and returns its old value, so every section except the
            // first gets the spacing.
            if (!std::exchange(first, false))
                y += kSectionSpacing;
            m_texts.append({QRectF(QPointF(x, y), textSize(m_sectionFont, s.title)), s.title, TextRole::section});
            y += sectionTitleHeight + kSectionTitleSpacing;
            for (const Row& row : s.rows) {
                const double chipWidth = std::ceil(textSize(m_chipFont, row.key).width()) + 2 * kChipPaddingX;
                // Each chip is as wide as its own key and sits at the column's left edge. The
                // description starts after the column's frame, so descriptions line up even when
                // the chips differ in width.
                m_chips.append({QRectF(x, y + (rowHeight - chipHeight) / 2, chipWidth, chipHeight), row.key});
                const QSizeF description = textSize(m_descriptionFont, row.description);
                m_texts.append({QRectF(QPointF(x + m_keyFrameWidths[c] + kChipToDescription,
                                               y + (rowHeight - description.height()) / 2),
                                       description),
                                row.description, TextRole::description});
                y += rowHeight + kRowSpacing;
            }
            // Takes back the gap after the last row, so the positions match the heights summed
            // above.
            if (!s.rows.isEmpty())
                y -= kRowSpacing;
        }
        // Moves to the next column by that column's own width.
        x += m_columnWidths[c] + kColumnSpacing;
    }

    // The card's padding and the transparent margin are added on both sides.
    m_size = QSizeF(contentWidth + 2 * (kPadding + kMargin), contentHeight + 2 * (kPadding + kMargin));
}

QSize CheatSheetView::sizeHint() const
{
    // Rounded up, so a fractional layout never gets cut off by the widget's edge.
    return {static_cast<int>(std::ceil(m_size.width())), static_cast<int>(std::ceil(m_size.height()))};
}

QRectF CheatSheetView::card() const
{
    // The card takes the rounding up of the size, so that its edges fall on whole pixels.
    return QRectF(QPointF(0, 0), sizeHint()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

double CheatSheetView::keyFrameWidth(qsizetype column) const
{
    // QList::value returns 0 for an index outside the list.
    return m_keyFrameWidths.value(column);
}

double CheatSheetView::columnWidth(qsizetype column) const
{
    return m_columnWidths.value(column);
}

QRegion CheatSheetView::cardRegion() const
{
    // Filled without antialiasing, so that the region holds exactly the pixels the card covers.
    QImage image(sizeHint(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QPainterPath path;
    path.addRoundedRect(card(), kCornerRadius, kCornerRadius);
    p.fillPath(path, Qt::black);
    p.end();
    // createAlphaMask sets a bit for every covered pixel, and the bitmap becomes the region of
    // those bits.
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

void CheatSheetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The Source mode replaces every pixel with transparency, so nothing from an earlier frame
    // remains under the translucent card; drawing then goes back to blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QPainterPath body;
    body.addRoundedRect(card(), kCornerRadius, kCornerRadius);
    p.fillPath(body, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.96f));
    QPainterPath edge;
    // A half-pixel inset puts the 1-wide stroke on pixel centres inside the card, and the radius
    // shrinks with it so the edge follows the fill.
    edge.addRoundedRect(card().adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
    p.drawPath(edge);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.12f));
    // Chip backgrounds are drawn before any key text, so no chip covers another chip's label.
    for (const Chip& chip : std::as_const(m_chips))
        p.drawRoundedRect(chip.rect, kChipRadius, kChipRadius);
    p.setBrush(Qt::NoBrush);

    p.setFont(m_chipFont);
    p.setPen(Qt::white);
    for (const Chip& chip : std::as_const(m_chips))
        p.drawText(chip.rect, Qt::AlignCenter | Qt::TextSingleLine, chip.text);

    for (const PlacedText& text : std::as_const(m_texts)) {
        // Hint and section titles are dimmed; the title and the descriptions stay white.
        const bool secondary = text.role == TextRole::hint || text.role == TextRole::section;
        p.setFont(fontOf(text.role));
        p.setPen(secondary ? kSecondary : QColor(Qt::white));
        // One point of slack keeps a measured width from clipping its last glyph.
        p.drawText(text.rect.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text.text);
    }
}

} // namespace scrivio
