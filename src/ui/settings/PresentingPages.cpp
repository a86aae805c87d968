/*
 * Builds the keystroke display and timer pages. The keystroke page is made of BoundRows pickers
 * and sliders, each bound to a preference with a fallback value and passed the preference's key.
 * The timer page pairs a segmented mode choice with a duration row built by hand. That row has a
 * label with the stored minutes and an up/down stepper that writes the preference, clamped to
 * 1–180. The label is rewritten by a page refresher, and the row is handed to showWhen with the
 * countdownDuration condition.
 */
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "ui/settings/BoundRows.h"
#include "ui/settings/Pages.h"
#include "ui/settings/SliderRow.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace scrivio::Pages {

namespace {

// Bounds of a countdown in minutes; they apply only when a step is taken, never to the value as
// stored.
constexpr qint64 kFewestMinutes = 1;
constexpr qint64 kMostMinutes = 180;

QString key(Pref pref)
{
    return Prefs::key(pref);
}

QToolButton* stepButton(Qt::ArrowType arrow, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setObjectName(name);
    // Auto-repeat makes a held arrow keep stepping, one minute per repeat.
    button->setAutoRepeat(true);
    // Two buttons 12 high, stacked with no spacing, make a stepper 24 high.
    button->setFixedSize(20, 12);
    return button;
}

FormRow* countdownRow(FormPage& page, FormSection& section)
{
    auto* row = section.add(new FormRow(QStringLiteral("Duration")));
    // The row takes the preference's key as its object name.
    row->setObjectName(key(Pref::timerCountdownMinutes));
    auto* minutes = new QLabel(row);
    minutes->setObjectName(QStringLiteral("minutes"));
    row->addControl(minutes);
    auto* stepper = new QWidget(row);
    auto* arrows = new QVBoxLayout(stepper);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    QToolButton* more = stepButton(Qt::UpArrow, QStringLiteral("more"), stepper);
    QToolButton* fewer = stepButton(Qt::DownArrow, QStringLiteral("fewer"), stepper);
    arrows->addWidget(more);
    arrows->addWidget(fewer);
    row->addControl(stepper, 6);
    // A stored 0 (or anything out of range) shows as it is; the first step brings it into the range.
    const auto step = [](qint64 by) {
        // Each step reads the stored value anew and clamps the sum. Example: stored 0 and "more"
        // gives clamp(1, 1, 180) = 1; stored 180 and "more" stays 180; stored 250 and "fewer"
        // gives clamp(249, 1, 180) = 180.
        const qint64 now = Prefs::intFor(Pref::timerCountdownMinutes);
        Prefs::setInt(Pref::timerCountdownMinutes, std::clamp(now + by, kFewestMinutes, kMostMinutes));
    };
    QObject::connect(more, &QToolButton::clicked, row, [step] { step(1); });
    QObject::connect(fewer, &QToolButton::clicked, row, [step] { step(-1); });
    // The buttons only write the preference. The label is set only here, from the stored minutes,
    // so it shows a new value when the page's refreshers run.
    page.addRefresher([minutes] {
        minutes->setText(QString::number(Prefs::intFor(Pref::timerCountdownMinutes)) + QStringLiteral(" min"));
    });
    return row;
}

} // namespace

FormPage* keystrokes(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::keys));
    FormSection* section = page->addSection();
    section->setFooter(
        QStringLiteral("The last 3 shortcuts stay visible side by side, so the bubble never grows too long."));
    // The modifier keys named as they are pressed here.
    BoundRows::picker(*page, *section, QStringLiteral("Show"), Bind::stringPref(Pref::ksMode),
                      {{QStringLiteral("shortcutsOnly"), QStringLiteral("Shortcuts only (Ctrl Alt Super)")},
                       {QStringLiteral("all"), QStringLiteral("All keys")}},
                      QStringLiteral("shortcutsOnly"), key(Pref::ksMode));
    QList<Option> positions;
    // The position options are the KeystrokePosition cases, each turned from UTF-16 into its raw
    // value and label.
    for (const auto& position : enumCases<KeystrokePosition>())
        positions.append({QString::fromUtf16(position.raw), QString::fromUtf16(position.label)});
    BoundRows::picker(*page, *section, QStringLiteral("Position"), Bind::stringPref(Pref::ksPosition), positions,
                      QStringLiteral("bottomCenter"), key(Pref::ksPosition));
    // Size runs from 14 to 56 and shows with no decimals; the duration below runs from 0.5 to 5
    // seconds and shows one decimal.
    BoundRows::slider(*page, *section, QStringLiteral("Size"), Bind::doublePref(Pref::ksFontSize), {14, 56, u"%.0f pt"},
                      key(Pref::ksFontSize));
    BoundRows::slider(*page, *section, QStringLiteral("Display duration"), Bind::doublePref(Pref::ksDuration),
                      {0.5, 5, u"%.1f s"}, key(Pref::ksDuration));
    return page;
}

FormPage* timer(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::timer));
    FormSection* section = page->addSection();
    BoundRows::segmented(*page, *section, QStringLiteral("Mode"), Bind::stringPref(Pref::timerMode),
                         {{QStringLiteral("stopwatch"), QStringLiteral("Stopwatch")},
                          {QStringLiteral("countdown"), QStringLiteral("Countdown")}},
                         QStringLiteral("stopwatch"), key(Pref::timerMode));
    page->showWhen(countdownRow(*page, *section), ConditionalRow::countdownDuration);
    return page;
}

} // namespace scrivio::Pages
