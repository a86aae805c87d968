/*
 * Builds the toolbar, drawing, text and boards settings pages from sections and bound rows. Each
 * row ties its control either to a Pref, through the Bind helpers, or to the annotation state,
 * through lambdas that capture the state by reference. Each bound row is named after its pref key
 * so that it can be found again by that name. Some rows are handed to showWhen with a
 * ConditionalRow case, which decides whether they show. The drawing and text pages also call
 * followState on the annotation state.
 */
#include "core/annotate/AnnotateState.h"
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "ui/settings/BoundRows.h"
#include "ui/settings/ColorWell.h"
#include "ui/settings/KeyCap.h"
#include "ui/settings/Pages.h"
#include "ui/settings/SliderRow.h"
#include "ui/settings/SymbolButton.h"
#include "ui/settings/TextStyleTile.h"

#include <QHBoxLayout>

#include <cmath>

namespace scrivio::Pages {

namespace {

// Shorthand for the pref key that names each row.
QString key(Pref pref)
{
    return Prefs::key(pref);
}

QString registeredDefault(Pref pref)
{
    // The registered defaults are indexed by the Pref's underlying value, so the table's order
    // must follow the enum's.
    return QString::fromUtf16(Prefs::registeredDefaults()[static_cast<size_t>(pref)].value);
}

template <typename E> QList<Option> optionsOf()
{
    // The options come as raw/label pairs in the order enumCases gives, with no symbol.
    QList<Option> options;
    for (const auto& c : enumCases<E>())
        options.append({QString::fromUtf16(c.raw), QString::fromUtf16(c.label)});
    return options;
}

} // namespace

FormPage* toolbar(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::toolbar));

    FormSection* bar = page->addSection();
    bar->setFooter(QStringLiteral("Drag the handle to move the toolbar. The ⋯ menu snaps it to the top or bottom."));
    BoundRows::toggle(*page, *bar, QStringLiteral("Show the toolbar"), Bind::boolPref(Pref::annotateShowControls),
                      key(Pref::annotateShowControls));
    page->showWhen(BoundRows::segmented(*page, *bar, QStringLiteral("Position"),
                                        Bind::stringPref(Pref::annotateToolbarPosition),
                                        {{QStringLiteral("bottom"), QStringLiteral("Bottom")},
                                         {QStringLiteral("top"), QStringLiteral("Top")}},
                                        QStringLiteral("bottom"), key(Pref::annotateToolbarPosition)),
                   ConditionalRow::toolbarPosition);
    page->showWhen(BoundRows::toggle(*page, *bar, QStringLiteral("Collapse when idle"),
                                     Bind::boolPref(Pref::annotateToolbarAutoCollapse),
                                     key(Pref::annotateToolbarAutoCollapse),
                                     QStringLiteral("Shrinks to a pill when the pointer moves away.")),
                   ConditionalRow::toolbarCollapse);

    FormSection* annotating = page->addSection(QStringLiteral("While annotating"));
    // The null raw of the second entry makes picker insert a separator after "Last used".
    QList<Option> tools = {{QStringLiteral("lastUsed"), QStringLiteral("Last used")}, {QString(), QString()}};
    for (const auto& tool : enumCases<AnnotateTool>()) {
        // The eraser is left out. A stored value that matches no option makes the picker's
        // refresher select "lastUsed" instead.
        if (tool.value != AnnotateTool::eraser)
            tools.append({QString::fromUtf16(tool.raw), QString::fromUtf16(tool.label), Tools::symbol(tool.value)});
    }
    BoundRows::picker(*page, *annotating, QStringLiteral("Starting tool"), Bind::stringPref(Pref::annotateDefaultTool),
                      tools, QStringLiteral("lastUsed"), key(Pref::annotateDefaultTool));
    BoundRows::toggle(*page, *annotating, QStringLiteral("Tool indicator next to the cursor"),
                      Bind::boolPref(Pref::annotateToolIndicator), key(Pref::annotateToolIndicator));
    BoundRows::toggle(*page, *annotating, QStringLiteral("Interactive mode"),
                      Bind::boolPref(Pref::annotateInteractiveMode), key(Pref::annotateInteractiveMode),
                      QStringLiteral("Hold a key to click through to the apps underneath."));
    // The labels name the keys as X reports them: Fn never reaches it, so Right Ctrl stands in.
    page->showWhen(BoundRows::picker(*page, *annotating, QStringLiteral("Key"),
                                     Bind::stringPref(Pref::annotateInteractiveKey), optionsOf<InteractiveKey>(),
                                     QStringLiteral("fn"), key(Pref::annotateInteractiveKey)),
                   ConditionalRow::interactiveKey);
    return page;
}

FormPage* drawing(const Context& context)
{
    AnnotateState& state = context.state;
    auto* page = new FormPage(label(SettingsPage::drawing));
    page->followState(state);

    FormSection* colors = page->addSection(QStringLiteral("Colors"));
    auto* favorites =
        colors->add(new FormRow(QStringLiteral("Favorites"), QStringLiteral("Keys 1 to 5 while annotating.")));
    favorites->setObjectName(key(Pref::favColors));
    // Five wells, one for each favourite entry, named "Color 1" to "Color 5".
    for (int i = 0; i < 5; ++i) {
        // Each well edits its own entry: the others are written back as they are.
        Binding<QColor> entry{[i] { return Prefs::favColors().value(i); },
                              [i](const QColor& color) { Prefs::setFavColor(i, color); }};
        favorites->addControl(BoundRows::well(*page, favorites, u"Color " + QString::number(i + 1), entry), 6);
    }
    auto* restoreColors = new SymbolButton(QStringLiteral("arrow.counterclockwise"),
                                           QStringLiteral("Restore the default colors"), favorites);
    restoreColors->setObjectName(QStringLiteral("restoreColors"));
    favorites->addControl(restoreColors, 6);
    // The whole favourites string is replaced by its registered default, resetting all five
    // entries at once.
    QObject::connect(restoreColors, &QAbstractButton::clicked, favorites,
                     [] { Prefs::setString(Pref::favColors, registeredDefault(Pref::favColors)); });

    FormSection* stroke = page->addSection(QStringLiteral("Stroke"));
    // The width lives in the annotation state, which stores it on every change.
    BoundRows::slider(*page, *stroke, QStringLiteral("Width"),
                      {[&state] { return state.width(); }, [&state](const double& w) { state.setWidth(w); }},
                      {1, 30, u"%.0f px"}, key(Pref::annotateLineWeight));
    BoundRows::toggle(*page, *stroke, QStringLiteral("Auto-erase"),
                      {[&state] { return state.autoErase(); }, [&state](const bool& on) { state.setAutoErase(on); }},
                      key(Pref::annotateAutoErase),
                      QStringLiteral("Strokes fade away on their own. Z toggles it while annotating."));
    // The delay runs from 0.5 to 15 s, shown with one decimal.
    page->showWhen(BoundRows::slider(*page, *stroke, QStringLiteral("Auto-erase after"),
                                     Bind::doublePref(Pref::annotateAutoEraseDelay), {0.5, 15, u"%.1f s"},
                                     key(Pref::annotateAutoEraseDelay)),
                   ConditionalRow::autoEraseDelay);
    BoundRows::toggle(*page, *stroke, QStringLiteral("Drop shadow"), Bind::boolPref(Pref::annotateShadow),
                      key(Pref::annotateShadow));

    FormSection* session = page->addSection(QStringLiteral("Session"));
    BoundRows::toggle(*page, *session, QStringLiteral("Keep annotations"), Bind::boolPref(Pref::annotateKeepSession),
                      key(Pref::annotateKeepSession), QStringLiteral("Drawings come back the next time you annotate."));
    return page;
}

FormPage* text(const Context& context)
{
    AnnotateState& state = context.state;
    auto* page = new FormPage(label(SettingsPage::text));
    page->followState(state);

    FormSection* style = page->addSection(QStringLiteral("Default style"));
    style->setFooter(QStringLiteral(
        "The style, font, size and color picked in the toolbar apply to the text being edited or selected."));
    auto* tiles = style->add(new FormRow(QStringLiteral("Style")));
    tiles->setObjectName(key(Pref::annotateTextStyle));
    // One tile is made per TextStyle case. A click sets the state's style, and the refresher
    // recolours every tile with the state's colour and selects the one that matches.
    for (const auto& textStyle : enumCases<TextStyle>()) {
        auto* tile = new TextStyleTile(textStyle.value, tiles);
        tiles->addControl(tile, 8);
        // The tile is the connection's context, so the connection goes away with the tile.
        QObject::connect(tile, &QAbstractButton::clicked, tile,
                         [&state, s = textStyle.value] { state.setTextStyle(s); });
        page->addRefresher([tile, &state] {
            tile->setPreviewColor(state.color());
            tile->setSelected(state.textStyle() == tile->style());
        });
    }
    // The getter maps the state's design to its raw string, and the setter maps it back. fromRaw
    // falls back to TextDesign::system for an unknown raw, and "system" is also the segment chosen
    // when the raw matches none of the four.
    BoundRows::segmented(*page, *style, QStringLiteral("Font"),
                         {[&state] { return rawValue(state.textDesign()); },
                          [&state](const QString& raw) { state.setTextDesign(fromRaw(raw, TextDesign::system)); }},
                         {{QStringLiteral("system"), QStringLiteral("System")},
                          {QStringLiteral("rounded"), QStringLiteral("Rounded")},
                          {QStringLiteral("serif"), QStringLiteral("Serif")},
                          {QStringLiteral("mono"), QStringLiteral("Mono")}},
                         QStringLiteral("system"), key(Pref::annotateTextDesign));
    BoundRows::toggle(*page, *style, QStringLiteral("Bold"),
                      {[&state] { return state.textBold(); }, [&state](const bool& on) { state.setTextBold(on); }},
                      key(Pref::annotateTextBold));
    // The size runs from 12 to 120 pt, and the rounding function snaps a dragged value to a whole
    // point, for example 23.6 to 24.
    BoundRows::slider(
        *page, *style, QStringLiteral("Size"),
        {[&state] { return state.textSize(); }, [&state](const double& size) { state.setTextSize(size); }},
        {12, 120, u"%.0f pt"}, key(Pref::annotateTextSize), [](double size) { return std::round(size); });

    FormSection* usage = page->addSection(QStringLiteral("Usage"));
    // Each hint pairs a description with the key names passed to KeyHint, in order.
    const struct {
        const char16_t* text;
        QStringList keys;
    } hints[] = {
        {u"Write a new text", {QStringLiteral("T"), QStringLiteral("click")}},
        {u"Edit a text (Text tool)", {QStringLiteral("click")}},
        {u"Edit a text with any tool", {QStringLiteral("double-click")}},
        {u"Move a text", {QStringLiteral("M"), QStringLiteral("drag")}},
        {u"New line", {QStringLiteral("↩")}},
        {u"Commit", {QStringLiteral("Esc")}},
        {u"Text size", {QStringLiteral("["), QStringLiteral("]")}},
    };
    for (const auto& hint : hints)
        usage->add(new KeyHint(QString::fromUtf16(hint.text), hint.keys));
    return page;
}

FormPage* boards(const Context&)
{
    auto* page = new FormPage(label(SettingsPage::boards));

    FormSection* boardColors = page->addSection(QStringLiteral("Boards"));
    FormRow* white =
        BoundRows::colorWell(*page, *boardColors, QStringLiteral("Whiteboard"),
                             Bind::colorPref(Pref::annotateWhiteboardColor), key(Pref::annotateWhiteboardColor));
    // A W key cap is added to the row's title; the Blackboard row below gets a K.
    white->addTitleAccessory(new KeyCap(QStringLiteral("W"), white));
    FormRow* black =
        BoundRows::colorWell(*page, *boardColors, QStringLiteral("Blackboard"),
                             Bind::colorPref(Pref::annotateBlackboardColor), key(Pref::annotateBlackboardColor));
    black->addTitleAccessory(new KeyCap(QStringLiteral("K"), black));

    FormSection* laser = page->addSection(QStringLiteral("Laser pointer"));
    BoundRows::colorWell(*page, *laser, QStringLiteral("Color"), Bind::colorPref(Pref::annotateLaserColor),
                         key(Pref::annotateLaserColor));
    // The trail lasts from 0.3 to 3 s, shown with one decimal.
    BoundRows::slider(*page, *laser, QStringLiteral("Trail duration"), Bind::doublePref(Pref::annotateLaserFade),
                      {0.3, 3, u"%.1f s"}, key(Pref::annotateLaserFade));
    return page;
}

} // namespace scrivio::Pages
