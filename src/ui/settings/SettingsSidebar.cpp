/*
 * Fills a list widget with page rows grouped under headers and draws them through its own
 * delegate. Headers are items marked in kHeaderRole and given no flags, so they cannot be chosen;
 * a nameless one at the top only adds space. Page rows carry their page in kPageRole. Making a row
 * current emits pageChosen, and the lookups search the items by those roles. The list's base
 * colour is replaced by the sidebar colour, and replaced again whenever the palette changes.
 */
#include "ui/settings/SettingsSidebar.h"

#include "ui/settings/SettingsIcon.h"
#include "ui/settings/SettingsLook.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace scrivio {

namespace {

// Item data roles: the page as an int, and whether the item is a header.
constexpr int kPageRole = Qt::UserRole;
constexpr int kHeaderRole = Qt::UserRole + 1;
constexpr int kRowHeight = 30;
constexpr int kHeaderHeight = 30;
// Room above the first row, as a header without text.
constexpr int kTopSpace = 10;
constexpr int kInsetX = 10;

class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(kHeaderRole).toBool())
            return {option.rect.width(), kRowHeight};
        // A header with no text is the top spacer, 10 high; one with text is 30 high.
        return {option.rect.width(), index.data().toString().isEmpty() ? kTopSpace : kHeaderHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Headers cannot be chosen, which makes them disabled items: they still read as active text.
        QPalette pal = option.widget ? option.widget->palette() : option.palette;
        const QPalette::ColorGroup group = option.palette.currentColorGroup();
        // Only the Disabled group is swapped for Active; Inactive is kept, so an unfocused window
        // still shows its inactive colours.
        pal.setCurrentColorGroup(group == QPalette::Disabled ? QPalette::Active : group);
        const QRect area = option.rect.adjusted(kInsetX, 0, -kInsetX, 0);
        if (index.data(kHeaderRole).toBool()) {
            p->setFont(SettingsLook::sectionHeaderFont(option.font));
            p->setPen(SettingsLook::secondaryText(pal));
            // Header text sits at the bottom of its space, 6 in from the inset and 5 above the
            // bottom edge, close to the rows it leads.
            p->drawText(area.adjusted(6, 0, 0, -5), Qt::AlignLeft | Qt::AlignBottom, index.data().toString());
            p->restore();
            return;
        }
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The pill is inset 10 on each side and 2 top and bottom; the selection, hover fill and
        // focus ring are all drawn on it.
        const QRectF pill = QRectF(area).adjusted(0, 2, 0, -2);
        if (selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(pal.color(QPalette::Highlight));
            p->drawRoundedRect(pill, 6, 6);
        } else if (option.state.testFlag(QStyle::State_MouseOver)) {
            p->setPen(Qt::NoPen);
            p->setBrush(SettingsLook::primaryAt(pal, 0.06));
            p->drawRoundedRect(pill, 6, 6);
        }
        // Header items have returned above, so this item's kPageRole holds a page.
        const auto page = static_cast<SettingsPage>(index.data(kPageRole).toInt());
        // The icon sits 6 in from the pill's left and is centred vertically; the text starts 8
        // after the icon and stops 6 before the right edge.
        const QRectF icon(pill.left() + 6, pill.center().y() - SettingsIcon::kSide / 2, SettingsIcon::kSide,
                          SettingsIcon::kSide);
        SettingsIcon::paint(*p, icon, page);
        p->setFont(option.font);
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        const QRectF text = pill.adjusted(6 + SettingsIcon::kSide + 8, 0, -6, 0);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        // The focus ring is drawn only on rows that are not selected; its 1.5 pen is inset by half
        // its width so it stays inside the pill.
        if (option.state.testFlag(QStyle::State_HasFocus) && !selected) {
            p->setPen(QPen(pal.color(QPalette::Highlight), 1.5));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(pill.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
        }
        p->restore();
    }
};

} // namespace

SettingsSidebar::SettingsSidebar(QWidget* parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new SidebarDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    // Headers, the spacer and rows have different heights, so uniform item sizes stay off.
    setUniformItemSizes(false);
    setAccessibleName(QStringLiteral("Settings pages"));
    // Colours the base before any item is added.
    applyPalette();

    // The nameless top header only gives the 10-point space above the first row.
    auto* top = new QListWidgetItem(this);
    top->setData(kHeaderRole, true);
    top->setFlags(Qt::NoItemFlags);
    for (const SettingsPages::Group& group : SettingsPages::groups()) {
        // A group with an empty header adds no header item, so its pages follow straight on from
        // the group before.
        if (!group.header.isEmpty()) {
            auto* header = new QListWidgetItem(group.header, this);
            header->setData(kHeaderRole, true);
            header->setFlags(Qt::NoItemFlags);
        }
        for (const SettingsPage page : group.pages) {
            auto* row = new QListWidgetItem(label(page), this);
            row->setData(kPageRole, static_cast<int>(page));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        // A null item or a header emits nothing.
        if (current && !current->data(kHeaderRole).toBool())
            Q_EMIT pageChosen(static_cast<SettingsPage>(current->data(kPageRole).toInt()));
    });
}

QListWidgetItem* SettingsSidebar::itemOf(SettingsPage page) const
{
    // Linear search over all items; returns null for a page that has no row.
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* row = item(i);
        if (!row->data(kHeaderRole).toBool() && row->data(kPageRole).toInt() == static_cast<int>(page))
            return row;
    }
    return nullptr;
}

void SettingsSidebar::selectPage(SettingsPage page)
{
    // Going through currentItemChanged, this also emits pageChosen when the current row changes; a
    // page with no row leaves the selection as it is.
    if (QListWidgetItem* row = itemOf(page))
        setCurrentItem(row);
}

std::optional<SettingsPage> SettingsSidebar::selectedPage() const
{
    const QListWidgetItem* row = currentItem();
    if (!row || row->data(kHeaderRole).toBool())
        return std::nullopt;
    return static_cast<SettingsPage>(row->data(kPageRole).toInt());
}

QRect SettingsSidebar::rowRect(SettingsPage page) const
{
    const QListWidgetItem* row = itemOf(page);
    // An empty rect for a page that has no row.
    return row ? visualItemRect(row) : QRect();
}

QStringList SettingsSidebar::headers() const
{
    QStringList texts;
    // Only headers with text are listed; the top spacer is left out.
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kHeaderRole).toBool() && !item(i)->text().isEmpty())
            texts.append(item(i)->text());
    return texts;
}

void SettingsSidebar::changeEvent(QEvent* event)
{
    // Derives the sidebar colour again when the widget's own palette or the application's palette
    // changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyPalette();
    QListWidget::changeEvent(event);
}

void SettingsSidebar::applyPalette()
{
    // The sidebar colour depends only on the Window and WindowText colours, so it comes out the
    // same even after Base has been replaced.
    const QColor fill = SettingsLook::sidebar(QPalette(palette()));
    // setPalette raises a PaletteChange that comes back here through changeEvent; this check ends
    // that round once Base already holds the sidebar colour.
    if (palette().color(QPalette::Base) == fill)
        return;
    QPalette own = palette();
    own.setColor(QPalette::Base, fill);
    setPalette(own);
}

} // namespace scrivio
