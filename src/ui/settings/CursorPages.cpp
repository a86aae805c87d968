/*
 * Builds the highlight, spotlight and zoom settings pages. Each is a FormPage whose rows are bound
 * to stored preferences through BoundRows and named after the preference key, so tests can find a
 * row by its key. Rows that depend on other settings are registered with showWhen, so the page's
 * refresh pass shows or hides them whenever the settings change. The Context argument is not used
 * here, and each function returns a new page with no parent that the caller takes over.
 */
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "ui/settings/BoundRows.h"
#include "ui/settings/KeyCap.h"
#include "ui/settings/Pages.h"
#include "ui/settings/SliderRow.h"

#include <QHBoxLayout>
#include <QLabel>

namespace scrivio::Pages {

namespace {

// A shorthand, so that every row's objectName equals the key of the preference it edits.
QString key(Pref pref)
{
    return Prefs::key(pref);
}

} // namespace

FormPage* highlight(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::highlight));

    FormSection* look = page->addSection(QStringLiteral("Highlight"));
    // The shape picker takes the preference itself rather than a binding, and it gets no title or
    // name from here.
    BoundRows::shape(*page, *look, Pref::hlShape);
    BoundRows::colorWell(*page, *look, QStringLiteral("Color"), Bind::colorPref(Pref::hlColor), key(Pref::hlColor));
    BoundRows::slider(*page, *look, QStringLiteral("Size"), Bind::doublePref(Pref::hlSize), {20, 200, u"%.0f px"},
                      key(Pref::hlSize));
    BoundRows::slider(*page, *look, QStringLiteral("Opacity"), Bind::doublePref(Pref::hlOpacity),
                      {0, 1, u"%.0f %%", 100}, key(Pref::hlOpacity));
    // The border-style row below is shown only while ConditionalRow::highlightBorderStyle holds.
    // The page re-checks that condition on every settings change.
    BoundRows::toggle(*page, *look, QStringLiteral("Border"), Bind::boolPref(Pref::hlBorder), key(Pref::hlBorder));
    // "None" is what the border switch says; the style offers only the two ways to draw one.
    page->showWhen(BoundRows::segmented(*page, *look, QStringLiteral("Border style"),
                                        Bind::stringPref(Pref::hlBorderStyle),
                                        {{QStringLiteral("solid"), QStringLiteral("Solid")},
                                         {QStringLiteral("dashed"), QStringLiteral("Dashed")}},
                                        QStringLiteral("solid"), key(Pref::hlBorderStyle)),
                   ConditionalRow::highlightBorderStyle);
    BoundRows::toggle(*page, *look, QStringLiteral("Glow"), Bind::boolPref(Pref::hlGlow), key(Pref::hlGlow));

    // Behavior rows are plain switches, each bound to its own preference.
    FormSection* behavior = page->addSection(QStringLiteral("Behavior"));
    BoundRows::toggle(*page, *behavior, QStringLiteral("Only while clicking"), Bind::boolPref(Pref::hlOnlyOnClick),
                      key(Pref::hlOnlyOnClick));
    BoundRows::toggle(*page, *behavior, QStringLiteral("Hide when the pointer is still"),
                      Bind::boolPref(Pref::hlHideInactive), key(Pref::hlHideInactive));

    FormSection* clicks = page->addSection(QStringLiteral("Clicks"));
    // The options come from every ClickAnimation case in the order enumCases yields them. Each
    // option stores the case's raw string and shows its label.
    QList<Option> animations;
    for (const auto& animation : enumCases<ClickAnimation>())
        animations.append({QString::fromUtf16(animation.raw), QString::fromUtf16(animation.label)});
    // The string "ripple" is passed as the picker's fallback.
    BoundRows::picker(*page, *clicks, QStringLiteral("Animation"), Bind::stringPref(Pref::hlClickAnim), animations,
                      QStringLiteral("ripple"), key(Pref::hlClickAnim));
    // Both click-colour wells use ConditionalRow::clickColors, so they appear and disappear
    // together.
    page->showWhen(BoundRows::colorWell(*page, *clicks, QStringLiteral("Left click"),
                                        Bind::colorPref(Pref::hlLeftClickColor), key(Pref::hlLeftClickColor)),
                   ConditionalRow::clickColors);
    page->showWhen(BoundRows::colorWell(*page, *clicks, QStringLiteral("Right click"),
                                        Bind::colorPref(Pref::hlRightClickColor), key(Pref::hlRightClickColor)),
                   ConditionalRow::clickColors);
    return page;
}

FormPage* spotlight(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::spotlight));
    // A section added with no header gets no header label, only its card.
    FormSection* section = page->addSection();
    BoundRows::shape(*page, *section, Pref::spShape);
    BoundRows::slider(*page, *section, QStringLiteral("Size"), Bind::doublePref(Pref::spSize), {80, 600, u"%.0f px"},
                      key(Pref::spSize));
    BoundRows::slider(*page, *section, QStringLiteral("Darkness"), Bind::doublePref(Pref::spOpacity),
                      {0.2, 0.95, u"%.0f %%", 100}, key(Pref::spOpacity));
    return page;
}

FormPage* zoom(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::zoom));
    FormSection* section = page->addSection();
    // As on the other two pages, the shape picker leads the section.
    BoundRows::shape(*page, *section, Pref::zmShape);
    // The range is the one the Ctrl+Alt scroll keeps the magnification in.
    BoundRows::slider(*page, *section, QStringLiteral("Magnification"), Bind::doublePref(Pref::zmLevel),
                      {1.25, 8, u"×%.2f"}, key(Pref::zmLevel));
    BoundRows::slider(*page, *section, QStringLiteral("Magnifier size"), Bind::doublePref(Pref::zmSize),
                      {120, 700, u"%.0f px"}, key(Pref::zmSize));
    // The wells here and on the highlight page store a colour that ColorWell has already made
    // opaque.
    BoundRows::colorWell(*page, *section, QStringLiteral("Border"), Bind::colorPref(Pref::zmBorderColor),
                         key(Pref::zmBorderColor));
    BoundRows::toggle(*page, *section, QStringLiteral("Dim around the magnifier"), Bind::boolPref(Pref::zmDim),
                      key(Pref::zmDim));

    // The tip is the section's footer and not a row. It therefore sits under the card, outside the
    // hairlines, and the name "tip" lets it be found.
    auto* tip = new QWidget(section);
    tip->setObjectName(QStringLiteral("tip"));
    auto* line = new QHBoxLayout(tip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(secondaryLabel(QStringLiteral("Tip:"), true, tip));
    // KeyCap draws the key combination as a cap in line with the label text on each side.
    line->addWidget(new KeyCap(QStringLiteral("Ctrl+Alt"), tip));
    line->addWidget(secondaryLabel(QStringLiteral("+ scroll changes the magnification while zooming."), true, tip));
    line->addStretch(1);
    // setFooterWidget appends the tip to the section's layout after the card, using the same side
    // margins as text footers.
    section->setFooterWidget(tip);
    return page;
}

} // namespace scrivio::Pages
