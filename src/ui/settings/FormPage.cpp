/*
 * Lays out the settings form. A FormPage is a scroll area whose column holds FormSections; each
 * section has an optional header, a FormCard of rows and an optional footer. Rows enter a card
 * through FormSection::add. The card paints the rounded box and draws hairlines only between rows
 * that are not hidden. The page keeps a list of refreshers. Each runs once when added and again on
 * every PrefsNotifier::changed signal, and after followState also on every AnnotateState::changed
 * signal, so controls reread their values and conditional rows re-check their visibility.
 */
#include "ui/settings/FormPage.h"

#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "ui/settings/SettingsLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace scrivio {

using namespace SettingsLook;

QLabel* secondaryLabel(const QString& text, bool caption, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The palette's placeholder colour is the text colour faded, in light and dark themes alike.
    label->setForegroundRole(QPalette::PlaceholderText);
    // Only captions get the smaller font; descriptions and footers both pass true.
    if (caption)
        label->setFont(captionFont(label->font()));
    return label;
}

FormRow::FormRow(const QString& title, const QString& description, QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(kRowMinHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kRowPaddingX, kRowPaddingY, kRowPaddingX, kRowPaddingY);
    row->setSpacing(12);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(1);
    labels->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, this);
    m_titleLine = new QHBoxLayout;
    m_titleLine->setSpacing(0);
    m_titleLine->addWidget(m_title);
    m_titleLine->addStretch(1);
    labels->addLayout(m_titleLine);
    // The description label is made only when there is text, so a row without one keeps a
    // single-line label column.
    if (!description.isEmpty()) {
        QLabel* detail = secondaryLabel(description, true, this);
        detail->setWordWrap(true);
        labels->addWidget(detail);
    }
    // The stretch factor 1 gives the labels all spare width, which pushes the controls to the
    // right edge.
    row->addLayout(labels, 1);

    m_controls = new QHBoxLayout;
    m_controls->setSpacing(0);
    m_controls->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_controls);
}

QString FormRow::title() const
{
    return m_title->text();
}

void FormRow::addControl(QWidget* control, int spacingBefore)
{
    // Spacing is added only between controls: three controls with the default 8 get two gaps of 8
    // and none before the first.
    if (m_controls->count() > 0)
        m_controls->addSpacing(spacingBefore);
    m_controls->addWidget(control, 0, Qt::AlignVCenter);
}

void FormRow::addTitleAccessory(QWidget* accessory, int spacingBefore)
{
    // Before the stretch that keeps the line at the left.
    const int at = m_titleLine->count() - 1;
    // The spacing goes at index at and the widget at at + 1, so each new accessory lands after
    // earlier ones but before the stretch. With a title and a stretch (count 2), at is 1, giving
    // title, spacing, accessory, stretch.
    m_titleLine->insertSpacing(at, spacingBefore);
    m_titleLine->insertWidget(at + 1, accessory, 0, Qt::AlignVCenter);
}

void FormRow::addTitleLeading(QWidget* leading, int spacingAfter)
{
    // Inserting the spacing at 0 and then the widget at 0 leaves the widget first and the spacing
    // between it and the title. A later leading widget goes in front of an earlier one.
    m_titleLine->insertSpacing(0, spacingAfter);
    m_titleLine->insertWidget(0, leading, 0, Qt::AlignVCenter);
}

void FormRow::addControlSpacing(int points)
{
    m_controls->addSpacing(points);
}

FormCard::FormCard(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this))
{
    // The 1 px top and bottom margins keep the first and last rows off the card's border line.
    m_rows->setContentsMargins(0, 1, 0, 1);
    m_rows->setSpacing(0);
}

void FormCard::addRow(QWidget* row)
{
    // Rows are stacked with no spacing, so the hairlines drawn in paintEvent fall exactly on the
    // boundaries between rows.
    m_rows->addWidget(row);
    // The hairlines sit between shown rows: hiding one moves them.
    row->installEventFilter(this);
}

bool FormCard::eventFilter(QObject* watched, QEvent* event)
{
    // A row being shown or hidden only schedules a repaint. Returning the base result lets the
    // event reach the row unchanged.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        update();
    return QWidget::eventFilter(watched, event);
}

void FormCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(cardBorder(palette()), 1));
    p.setBrush(card(palette()));
    p.drawRoundedRect(box, kCardRadius, kCardRadius);

    // isHidden looks only at explicit hiding, so rows still count while the card itself is off
    // screen.
    QList<QWidget*> shown;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget* row = m_rows->itemAt(i)->widget(); row && !row->isHidden())
            shown.append(row);
    // Antialiasing is turned off so the 1 px hairlines land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(separator(palette()), 1));
    // Lines go only between neighbours: three shown rows give two lines, none under the last row.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        // bottom() + 1 is the first pixel below a row, which, with zero spacing, is the top of the
        // next shown row.
        const int y = shown[i]->geometry().bottom() + 1;
        p.drawLine(kRowPaddingX, y, width() - kRowPaddingX, y);
    }
}

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_card(new FormCard(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, this);
        title->setFont(sectionHeaderFont(title->font()));
        // The header is indented by half the row padding, as footers are, so it lines up between
        // the card edge and the row text.
        title->setContentsMargins(kRowPaddingX / 2, 0, 0, 0);
        m_layout->addWidget(title);
    }
    m_layout->addWidget(m_card);
}

QLabel* FormSection::setFooter(const QString& text)
{
    QLabel* footer = secondaryLabel(text, true, this);
    footer->setWordWrap(true);
    setFooterWidget(footer);
    return footer;
}

void FormSection::setFooterWidget(QWidget* footer)
{
    footer->setContentsMargins(kRowPaddingX / 2, 0, kRowPaddingX / 2, 0);
    m_layout->addWidget(footer);
}

FormPage::FormPage(const QString& title, QWidget* parent) : QScrollArea(parent), m_title(title)
{
    setFrameShape(QFrame::NoFrame);
    // widgetResizable makes the content follow the viewport's width. With the horizontal scroll
    // bar off, rows shrink to fit instead of scrolling sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Window);

    auto* content = new QWidget;
    content->setBackgroundRole(QPalette::Window);
    m_column = new QVBoxLayout(content);
    // The top margin is 6 less than the others, so the page title sits closer to the top.
    m_column->setContentsMargins(kPageMargin, kPageMargin - 6, kPageMargin, kPageMargin);
    m_column->setSpacing(kSectionSpacing);
    auto* heading = new QLabel(title, content);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(pageTitleFont(heading->font()));
    m_column->addWidget(heading);
    // This stretch must stay the last item; addSection inserts every section in front of it.
    m_column->addStretch(1);
    setWidget(content);

    // Every settings change reruns all refreshers. The page is the connection's context, so the
    // connection ends when the page is destroyed.
    connect(Prefs::notifier(), &PrefsNotifier::changed, this, [this] { refresh(); });
}

FormSection* FormPage::addSection(const QString& header)
{
    auto* section = new FormSection(header, widget());
    // Before the stretch that keeps the sections at the top.
    m_column->insertWidget(m_column->count() - 1, section);
    return section;
}

void FormPage::addRefresher(std::function<void()> refresh)
{
    // The refresher runs at once, so a control shows the stored value before any change happens.
    // Refreshers then run in the order they were added.
    refresh();
    m_refreshers.append(std::move(refresh));
}

void FormPage::showWhen(QWidget* row, ConditionalRow condition)
{
    // The lambda keeps a plain pointer, so the row must live as long as the page.
    addRefresher([row, condition] { row->setVisible(ConditionalRows::isShown(condition)); });
}

void FormPage::followState(AnnotateState& state)
{
    // This can be called once per state. Each call adds another connection, and each connection
    // triggers a full refresh.
    connect(&state, &AnnotateState::changed, this, [this] { refresh(); });
}

void FormPage::refresh()
{
    // std::as_const iterates the list without detaching a copy of it.
    for (const std::function<void()>& refresh : std::as_const(m_refreshers))
        refresh();
}

} // namespace scrivio
