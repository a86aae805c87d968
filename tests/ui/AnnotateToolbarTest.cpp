/*
 * Tests AnnotateToolbar, the widget for each toolbar part: the main bar, the pill, the tools,
 * style and more drawers, and the text row. Each runs against a real AnnotateState and a
 * RecordingController that logs each request as a short string. Controls are reached by id through
 * controls() and click(), or by sending mouse and tooltip events at their rectangles. Rendering
 * into an image lets tests read pixels for colours, dimming and the transparent margin. The tests
 * cover what each control does, stepper bounds, which colour choice is marked, size and layout,
 * tooltips, dragging, and the preview files PreviewRenderer writes.
 */
#include "ui/annotate/AnnotateToolbar.h"

#include "app/selfcheck/PreviewRenderer.h"
#include "core/Color.h"
#include "core/annotate/AnnotateState.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/annotate/ToolbarController.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace scrivio {
namespace {

// Records what the toolbar asks of the session; text changes are applied as the session would.
class RecordingController final : public ToolbarController {
public:
    // The state is held by reference, so whoever replaces the state must rebuild the controller
    // too, as the first test does for each row.
    explicit RecordingController(AnnotateState& state) : m_state(state) {}

    void select(AnnotateTool tool) override { calls << u"select " + rawValue(tool); }
    void hide() override { calls << QStringLiteral("hide"); }
    void toggleBoard(Board board) override { calls << u"board " + rawValue(board); }
    void clearAll() override { calls << QStringLiteral("clearAll"); }
    void undo() override { calls << QStringLiteral("undo"); }
    void redo() override { calls << QStringLiteral("redo"); }
    // true logs save and false logs copy, the strings the effect rows expect.
    void captureScreenshot(bool save) override { calls << (save ? QStringLiteral("save") : QStringLiteral("copy")); }
    void flipToolbarEdge() override { calls << QStringLiteral("flip"); }
    void toggleCheatSheet() override { calls << QStringLiteral("cheatSheet"); }
    void openSettings() override { calls << QStringLiteral("settings"); }
    // Only text changes touch the state, applying the change at once; every other request is just
    // logged, so tool selection and boards leave the state unchanged.
    void updateText(const std::function<void(AnnotateState&)>& change) override
    {
        change(m_state);
        calls << QStringLiteral("restyle");
    }
    void expandFromPill() override { calls << QStringLiteral("expand"); }

    QStringList calls;

private:
    AnnotateState& m_state;
};

// One value per part, shared by every test: kTools, kStyle and kMore are drawer rows, and kText is
// the text row.
const ToolbarPart kMain = ToolbarPart::main();
const ToolbarPart kPill = ToolbarPart::pill();
const ToolbarPart kTools = ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::tools));
const ToolbarPart kStyle = ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::style));
const ToolbarPart kMore = ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::more));
const ToolbarPart kText = ToolbarPart::of(ToolbarRow::text());

class AnnotateToolbarTest : public test::PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        state = std::make_unique<AnnotateState>();
        state->setTool(AnnotateTool::pen);
        controller = std::make_unique<RecordingController>(*state);
    }
    void TearDown() override
    {
        controller.reset();
        state.reset();
        PrefsFixture::TearDown();
    }

    std::unique_ptr<AnnotateToolbar> make(ToolbarPart part)
    {
        auto view = std::make_unique<AnnotateToolbar>(*state, *controller, part);
        // Sized to its hint so that control rectangles and the rendered image cover the whole
        // widget.
        view->resize(view->sizeHint());
        return view;
    }

    // Returns the first control with the id, or a default Control after recording a non-fatal
    // failure, so the test goes on.
    static AnnotateToolbar::Control control(const AnnotateToolbar& view, const QString& id)
    {
        for (const AnnotateToolbar::Control& c : view.controls())
            if (c.id == id)
                return c;
        ADD_FAILURE() << "no control " << id.toStdString();
        return {};
    }

    std::unique_ptr<AnnotateState> state;
    std::unique_ptr<RecordingController> controller;
    // Lives as long as each test, so the offscreen platform's unsupported-feature warnings are
    // dropped while toolbars are built and rendered.
    test::QuietOffscreen quiet;
};

QImage rendered(AnnotateToolbar& view)
{
    // The image starts fully transparent, so pixels outside the capsule read back with alpha 0.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so just what the widget and its
    // children paint ends up in the image.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How much lighter than the capsule a rectangle is, summed over its pixels.
double ink(const QImage& image, const QRectF& rect)
{
    double sum = 0;
    const QRect r = rect.toAlignedRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += std::max(0, qGray(image.pixel(x, y)) - 40);
    return sum;
}

void send(QWidget& view, QEvent::Type type, QPointF local, QPointF global)
{
    // Only the release has no button held; press and move carry the left button, which a drag
    // needs.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

void clickAt(QWidget& view, QPointF local)
{
    // Local and global points are the same here, enough for clicks that use only the local point.
    send(view, QEvent::MouseButtonPress, local, local);
    send(view, QEvent::MouseButtonRelease, local, local);
}

QString nameOf(ToolbarPart part)
{
    switch (part.kind) {
    case ToolbarPart::Kind::main:
        return QStringLiteral("main");
    case ToolbarPart::Kind::pill:
        return QStringLiteral("pill");
    case ToolbarPart::Kind::row:
        break;
    }
    // Rows are named by the text type or the drawer's raw name, giving SCOPED_TRACE and the tried
    // set one key per part.
    return part.row.type == ToolbarRow::Type::text ? QStringLiteral("text") : rawValue(part.row.drawer);
}

// One row of the first test: the part and control id, a setup run on a fresh state, the controller
// call expected from the click, and a check of the state afterwards.
struct Effect {
    ToolbarPart part;
    QString id;
    std::function<void(AnnotateState&)> before;
    // What the controller is asked, if anything.
    QString call;
    std::function<bool(const AnnotateState&)> after;
};

TEST_F(AnnotateToolbarTest, EveryControlOfEveryPartDoesItsJob)
{
    // The swatch rows expect these colours in this order, swatch.i taking favourites[i].
    const QList<QColor> favourites = Prefs::favColors();
    // Builds a check that the open drawer equals d, where an empty d means no drawer is open.
    const auto drawerIs = [](std::optional<ToolbarDrawer> d) {
        return [d](const AnnotateState& s) { return s.drawer() == d; };
    };
    const auto none = [](AnnotateState&) {};
    const auto any = [](const AnnotateState&) { return true; };
    const auto id = [](const char* text) { return QString::fromLatin1(text); };
    // Notable rows: a second click on the open tools drawer closes it, and the style control opens
    // its drawer in place of another. Width steps by 1 and text size by 4 (5 to 4 or 6, 28 to 24
    // or 32). The rainbow click turns the rainbow on at that exact starting colour.
    std::vector<Effect> effects = {
        {kMain, id("drawer.tools"), none, {}, drawerIs(ToolbarDrawer::tools)},
        {kMain, id("drawer.tools"), [](AnnotateState& s) { s.setDrawer(ToolbarDrawer::tools); }, {}, drawerIs({})},
        {kMain,
         id("style"),
         [](AnnotateState& s) { s.setDrawer(ToolbarDrawer::more); },
         {},
         drawerIs(ToolbarDrawer::style)},
        {kMain, id("undo"), [](AnnotateState& s) { s.setCanUndo(true); }, id("undo"), any},
        {kMain, id("drawer.more"), none, {}, drawerIs(ToolbarDrawer::more)},
        {kMain, id("exit"), none, id("hide"), any},
        {kStyle,
         id("rainbow"),
         none,
         {},
         [](const AnnotateState& s) { return s.rainbow() && s.color() == QColor::fromHsvF(0.13f, 0.85f, 1.0f); }},
        {kStyle,
         id("rainbow"),
         [](AnnotateState& s) { s.setRainbow(true); },
         {},
         [](const AnnotateState& s) { return !s.rainbow(); }},
        {kStyle,
         id("width.minus"),
         [](AnnotateState& s) { s.setWidth(5); },
         {},
         [](const AnnotateState& s) { return s.width() == 4; }},
        {kStyle,
         id("width.plus"),
         [](AnnotateState& s) { s.setWidth(5); },
         {},
         [](const AnnotateState& s) { return s.width() == 6; }},
        {kStyle, id("fill"), none, {}, [](const AnnotateState& s) { return s.fill(); }},
        {kStyle, id("dashed"), none, {}, [](const AnnotateState& s) { return s.dashed(); }},
        {kStyle,
         id("autoErase"),
         [](AnnotateState& s) { s.setAutoErase(false); },
         {},
         [](const AnnotateState& s) { return s.autoErase() && Prefs::boolFor(Pref::annotateAutoErase); }},
        {kMore, id("board.white"), none, id("board white"), any},
        {kMore, id("board.black"), none, id("board black"), any},
        {kMore, id("redo"), [](AnnotateState& s) { s.setCanRedo(true); }, id("redo"), any},
        {kMore, id("clear"), none, id("clearAll"), any},
        {kMore, id("copy"), none, id("copy"), any},
        {kMore, id("save"), none, id("save"), any},
        {kMore, id("flip"), none, id("flip"), any},
        {kMore, id("help"), none, id("cheatSheet"), any},
        {kMore, id("settings"), none, id("settings"), any},
        {kText, id("font"), [](AnnotateState& s) { s.setTextDesign(TextDesign::mono); }, id("restyle"),
         [](const AnnotateState& s) { return s.textDesign() == TextDesign::system; }},
        {kText, id("bold"), [](AnnotateState& s) { s.setTextBold(true); }, id("restyle"),
         [](const AnnotateState& s) { return !s.textBold(); }},
        {kText, id("size.minus"), [](AnnotateState& s) { s.setTextSize(28); }, id("restyle"),
         [](const AnnotateState& s) { return s.textSize() == 24; }},
        {kText, id("size.plus"), [](AnnotateState& s) { s.setTextSize(28); }, id("restyle"),
         [](const AnnotateState& s) { return s.textSize() == 32; }},
        {kPill, id("pill"), none, id("expand"), any},
    };
    // Main-bar tool buttons log select with the tool's raw name; the other tools live in the tools
    // drawer.
    for (const AnnotateTool tool :
         {AnnotateTool::move, AnnotateTool::laser, AnnotateTool::pen, AnnotateTool::highlighter, AnnotateTool::arrow,
          AnnotateTool::rect, AnnotateTool::ellipse, AnnotateTool::text, AnnotateTool::step})
        effects.push_back({kMain, u"tool." + rawValue(tool), none, u"select " + rawValue(tool), any});
    for (const AnnotateTool tool :
         {AnnotateTool::line, AnnotateTool::rhombus, AnnotateTool::redact, AnnotateTool::eraser})
        effects.push_back({kTools, u"tool." + rawValue(tool), none, u"select " + rawValue(tool), any});
    // Each style is clicked starting from a different one, plain or shadow, so the click must
    // actually change it.
    for (const auto& style : enumCases<TextStyle>()) {
        const TextStyle v = style.value;
        const TextStyle other = v == TextStyle::plain ? TextStyle::shadow : TextStyle::plain;
        effects.push_back({kText, u"textStyle." + rawValue(v), [other](AnnotateState& s) { s.setTextStyle(other); },
                           id("restyle"), [v](const AnnotateState& s) { return s.textStyle() == v; }});
    }
    // Swatches appear in both the style and text rows, and each click must end rainbow mode and
    // set that favourite's colour.
    for (const ToolbarPart part : {kStyle, kText})
        for (int i = 0; i < favourites.size(); ++i)
            effects.push_back({part, u"swatch." + QString::number(i), [](AnnotateState& s) { s.setRainbow(true); },
                               id("restyle"),
                               [c = favourites[i]](const AnnotateState& s) { return !s.rainbow() && s.color() == c; }});

    std::set<QString> tried;
    for (const Effect& e : effects) {
        SCOPED_TRACE(QString(nameOf(e.part) + u' ' + e.id).toStdString());
        // Each row gets a fresh state and controller, so no state or logged call carries over
        // between rows.
        state = std::make_unique<AnnotateState>();
        state->setTool(AnnotateTool::pen);
        controller = std::make_unique<RecordingController>(*state);
        e.before(*state);
        const auto view = make(e.part);
        // ASSERT ends the test on the first id the part does not offer.
        ASSERT_TRUE(view->click(e.id));
        // Exactly one call must be logged, or none when the row's call is empty.
        EXPECT_EQ(controller->calls, e.call.isEmpty() ? QStringList() : QStringList{e.call});
        EXPECT_TRUE(e.after(*state));
        tried.insert(nameOf(e.part) + u' ' + e.id);
    }

    // Nothing a part offers goes untried.
    for (const ToolbarPart part : {kMain, kPill, kTools, kStyle, kMore, kText}) {
        // Every control a part lists must be in tried, so a new control without an effect row
        // fails here.
        const auto view = make(part);
        for (const AnnotateToolbar::Control& c : view->controls())
            EXPECT_TRUE(tried.count(nameOf(part) + u' ' + c.id)) << "untried: " << c.id.toStdString();
    }
}

TEST_F(AnnotateToolbarTest, ToolsDrawerButtonShowsAnExtraToolInAccent)
{
    const auto view = make(kMain);
    const auto background = [&] {
        const QRectF r = control(*view, QStringLiteral("drawer.tools")).rect;
        // Samples 2 pixels in from the button's left edge at mid height, the background rather
        // than the symbol.
        return rendered(*view).pixelColor(QPoint(static_cast<int>(r.left()) + 2, static_cast<int>(r.center().y())));
    };

    EXPECT_EQ(control(*view, QStringLiteral("drawer.tools")).symbol, QStringLiteral("chevron.down"));
    const QColor plain = background();
    // Blue below 60 means no accent fill behind the button.
    EXPECT_LT(plain.blue(), 60) << "no accent while the tool is a main one";

    // The same view follows the state, so a tool from the drawer shows its symbol and the blue
    // accent fill.
    state->setTool(AnnotateTool::rhombus);
    EXPECT_EQ(control(*view, QStringLiteral("drawer.tools")).symbol, QStringLiteral("diamond"));
    EXPECT_EQ(background().rgb(), QColor(0x0A, 0x84, 0xFF).rgb());

    state->setTool(AnnotateTool::pen);
    state->setDrawer(ToolbarDrawer::tools);
    const AnnotateToolbar::Control open = control(*view, QStringLiteral("drawer.tools"));
    EXPECT_TRUE(open.on);
    EXPECT_EQ(open.symbol, QStringLiteral("chevron.down"));
    // An open drawer lights the button with a neutral highlight: red rises by more than 30 and
    // equals blue, unlike the accent.
    const QColor lit = background();
    EXPECT_GT(lit.red(), plain.red() + 30) << "white at 0.2 over the capsule";
    EXPECT_EQ(lit.red(), lit.blue());
}

TEST_F(AnnotateToolbarTest, UndoAndRedoAreDimmedAndDeafExactlyWithoutHistory)
{
    // Undo sits on the main bar and redo in the more drawer; both go through the same checks.
    for (const auto& [part, id] : {std::pair{kMain, "undo"}, std::pair{kMore, "redo"}}) {
        SCOPED_TRACE(id);
        const QString name = QString::fromLatin1(id);
        const auto setHistory = [&](bool on) {
            if (name == u"undo")
                state->setCanUndo(on);
            else
                state->setCanRedo(on);
        };
        const auto view = make(part);
        setHistory(true);
        const AnnotateToolbar::Control enabled = control(*view, name);
        EXPECT_TRUE(enabled.enabled);
        // The enabled control's ink is the baseline for the dimmed ratio below.
        const double bright = ink(rendered(*view), enabled.rect);

        setHistory(false);
        const AnnotateToolbar::Control disabled = control(*view, name);
        EXPECT_FALSE(disabled.enabled);
        // The dimmed control keeps about 35 percent of the ink, within 0.1, and then ignores both
        // click() and a real mouse click.
        EXPECT_NEAR(ink(rendered(*view), disabled.rect) / bright, 0.35, 0.1);
        EXPECT_FALSE(view->click(name));
        clickAt(*view, disabled.rect.center());
        EXPECT_TRUE(controller->calls.isEmpty());

        setHistory(true);
        // The view is not rebuilt, so restoring history makes the same rectangle respond and log
        // undo or redo.
        clickAt(*view, enabled.rect.center());
        EXPECT_EQ(controller->calls, QStringList{name});
        controller->calls.clear();
    }
}

TEST_F(AnnotateToolbarTest, SteppersStopAtTheirBounds)
{
    struct Case {
        ToolbarPart part;
        const char* id;
        double from;
        double to;
    };
    // Width runs from 1 to 40 and text size from 10 to 160, and a step near a bound stops at it:
    // 39.5 plus gives 40, and 12 minus 4 gives 10, not 8.
    const Case cases[] = {
        {kStyle, "width.plus", 40, 40},  {kStyle, "width.plus", 39.5, 40}, {kStyle, "width.minus", 1, 1},
        {kStyle, "width.minus", 1.5, 1}, {kText, "size.plus", 160, 160},   {kText, "size.plus", 158, 160},
        {kText, "size.minus", 10, 10},   {kText, "size.minus", 12, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " from " + std::to_string(c.from));
        const bool width = c.part == kStyle;
        // The value is set before make, so the view starts from the value under test.
        width ? state->setWidth(c.from) : state->setTextSize(c.from);
        const auto view = make(c.part);
        view->click(QString::fromLatin1(c.id));
        EXPECT_EQ(width ? state->width() : state->textSize(), c.to);
    }
}

TEST_F(AnnotateToolbarTest, FavouritesAndRainbowMarkOneChoice)
{
    const auto view = make(kStyle);
    const auto marked = [&] {
        QStringList on;
        for (const AnnotateToolbar::Control& c : view->controls())
            if (c.on && (c.id.startsWith(u"swatch.") || c.id == u"rainbow"))
                on << c.id;
        return on;
    };
    // Swatch ids are favourite indexes, so swatch.2 is the third favourite.
    view->click(QStringLiteral("swatch.2"));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("swatch.2")});
    view->click(QStringLiteral("rainbow"));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("rainbow")});
    // Even when the rainbow lands on a favourite's colour, only the rainbow is marked.
    state->setColor(Prefs::favColors()[0]);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("rainbow")});
    view->click(QStringLiteral("swatch.0"));
    EXPECT_FALSE(state->rainbow());
    EXPECT_EQ(marked(), QStringList{QStringLiteral("swatch.0")});

    // The colour dot of the main bar: the colour itself, or the gradient in rainbow mode.
    const auto bar = make(kMain);
    const QRectF dot = control(*bar, QStringLiteral("style")).rect;
    // Samples 5 pixels left and right of the colour dot's centre.
    const auto sides = [&] {
        const QImage image = rendered(*bar);
        const QPointF c = dot.center();
        return std::pair{image.pixelColor((c + QPointF(-5, 0)).toPoint()),
                         image.pixelColor((c + QPointF(5, 0)).toPoint())};
    };
    const auto [left, right] = sides();
    EXPECT_EQ(left.rgb(), state->color().rgb());
    EXPECT_EQ(right.rgb(), state->color().rgb());
    state->setRainbow(true);
    const auto [rainbowLeft, rainbowRight] = sides();
    // The hues fall in different 30-degree bands, so the two sides show different colours.
    EXPECT_NE(rainbowLeft.hue() / 30, rainbowRight.hue() / 30);
}

TEST_F(AnnotateToolbarTest, FlipButtonNamesTheOtherEdge)
{
    const auto view = make(kMore);
    // The button names the edge the toolbar would move to, so at the bottom it points to the top.
    state->setToolbarAtBottom(true);
    EXPECT_EQ(control(*view, QStringLiteral("flip")).symbol, QStringLiteral("arrow.up.to.line"));
    EXPECT_EQ(control(*view, QStringLiteral("flip")).tooltip, QStringLiteral("Move toolbar to top"));
    state->setToolbarAtBottom(false);
    EXPECT_EQ(control(*view, QStringLiteral("flip")).symbol, QStringLiteral("arrow.down.to.line"));
    EXPECT_EQ(control(*view, QStringLiteral("flip")).tooltip, QStringLiteral("Move toolbar to bottom"));
}

TEST_F(AnnotateToolbarTest, ReportsSizeChangesOnlyWhenTheFitChanges)
{
    state->setWidth(9);
    const auto view = make(kStyle);
    QSignalSpy spy(view.get(), &AnnotateToolbar::sizeInvalidated);
    const QSize before = view->sizeHint();
    // 56 is the 36-pixel capsule plus 10 pixels of transparent margin above and below.
    EXPECT_EQ(before.height(), 56);
    EXPECT_EQ(view->capsule(), QRectF(10, 10, before.width() - 20, 36));

    view->click(QStringLiteral("fill"));
    EXPECT_EQ(spy.count(), 0) << "a toggle leaves the size alone";
    // Going from 9 to 10 adds a digit to the shown value, so the hint grows and sizeInvalidated
    // fires once.
    view->click(QStringLiteral("width.plus"));
    EXPECT_EQ(spy.count(), 1) << "\"10 px\" is wider than \"9 px\"";
    EXPECT_GT(view->sizeHint().width(), before.width());

    // Every part's size is in whole points and keeps the transparent margin.
    for (const ToolbarPart part : {kMain, kPill, kTools, kStyle, kMore, kText}) {
        const auto other = make(part);
        const QRectF capsule = other->capsule();
        EXPECT_EQ(capsule.topLeft(), QPointF(10, 10));
        // The capsule sits 10 in from every side of the size hint.
        EXPECT_EQ(capsule.bottomRight(), QPointF(other->sizeHint().width() - 10, other->sizeHint().height() - 10));
        for (const AnnotateToolbar::Control& c : other->controls())
            EXPECT_TRUE(capsule.contains(c.rect)) << c.id.toStdString();
    }
    // The pill is 62 by 40, leaving a 42 by 20 capsule inside the margins.
    EXPECT_EQ(make(kPill)->sizeHint(), QSize(62, 40));
}

TEST_F(AnnotateToolbarTest, PillDotFollowsTheLaserColourSetting)
{
    state->setTool(AnnotateTool::laser);
    const auto view = make(kPill);
    const QRectF pill = control(*view, QStringLiteral("pill")).rect;
    // 9 plus 3.5 from the pill's left edge is 12.5, truncated to 12, at mid height.
    const QPoint dot(static_cast<int>(pill.left() + 9 + 3.5), static_cast<int>(pill.center().y()));
    // With the laser as the tool, the dot takes the laser colour from Prefs and follows changes to
    // it; with the pen it shows the drawing colour.
    EXPECT_EQ(rendered(*view).pixelColor(dot).rgb(), hex(Prefs::stringFor(Pref::annotateLaserColor)).rgb());
    Prefs::setString(Pref::annotateLaserColor, QStringLiteral("#00FF00"));
    EXPECT_EQ(rendered(*view).pixelColor(dot).rgb(), QColor(0, 255, 0).rgb());
    state->setTool(AnnotateTool::pen);
    EXPECT_EQ(rendered(*view).pixelColor(dot).rgb(), state->color().rgb());
    EXPECT_EQ(control(*view, QStringLiteral("pill")).symbol, QStringLiteral("scribble"));
}

TEST_F(AnnotateToolbarTest, TooltipsAnswerForTheControlUnderThePointer)
{
    const auto main = make(kMain);
    const auto style = make(kStyle);
    const QRectF minus = control(*style, QStringLiteral("width.minus")).rect;
    const QRectF plus = control(*style, QStringLiteral("width.plus")).rect;
    const struct {
        AnnotateToolbar* view;
        QPointF at;
        QString tip;
    } cases[] = {
        {main.get(), {16, 28}, QStringLiteral("Drag to move the toolbar")},
        {main.get(), control(*main, QStringLiteral("undo")).rect.center(), QStringLiteral("Undo Ctrl+Z")},
        {main.get(), control(*main, QStringLiteral("tool.pen")).rect.center(), QStringLiteral("Freehand (P)")},
        // The value between the stepper's buttons answers for the whole stepper.
        {style.get(), QPointF((minus.right() + plus.left()) / 2, minus.center().y()), QStringLiteral("Width  [  ]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        // The help event goes straight to the view; QToolTip::text reads what it showed, and
        // hideText clears it for the next case.
        QHelpEvent help(QEvent::ToolTip, c.at.toPoint(), c.at.toPoint() + QPoint(100, 100));
        QApplication::sendEvent(c.view, &help);
        EXPECT_EQ(QToolTip::text(), c.tip);
        QToolTip::hideText();
    }
}

TEST_F(AnnotateToolbarTest, DraggingTheBackgroundMovesByGlobalSteps)
{
    const auto view = make(kMain);
    QSignalSpy spy(view.get(), &AnnotateToolbar::dragged);
    // The window follows the pointer, so the local position stays put while the global one moves.
    const QPointF handle(16, 28);
    // Deltas are taken from the previous global point: 500,900 to 505,897 gives 5,-3, and then
    // 512,897 gives 7,0. The move after release gives none.
    send(*view, QEvent::MouseButtonPress, handle, {500, 900});
    send(*view, QEvent::MouseMove, handle, {505, 897});
    send(*view, QEvent::MouseMove, handle, {512, 897});
    send(*view, QEvent::MouseButtonRelease, handle, {512, 897});
    send(*view, QEvent::MouseMove, handle, {600, 800});
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toPoint(), QPoint(5, -3));
    EXPECT_EQ(spy[1][0].toPoint(), QPoint(7, 0));

    // A press on a control is a click, not a drag.
    const QPointF pen = control(*view, QStringLiteral("tool.pen")).rect.center();
    // A press on a control followed by a 20-pixel move leaves the count at 2.
    send(*view, QEvent::MouseButtonPress, pen, {500, 900});
    send(*view, QEvent::MouseMove, pen, {520, 900});
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AnnotateToolbarTest, PreviewsAreWrittenAtDoubleDensity)
{
    QTemporaryDir dir;
    // The out folder is below dir, and render reports the files written or an error.
    const PreviewRenderer::Result result = PreviewRenderer::render(dir.path() + QStringLiteral("/out"));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    for (const char* name : {"toolbar-main", "toolbar-main-extra-tool", "toolbar-pill", "toolbar-drawer-tools",
                             "toolbar-drawer-style", "toolbar-drawer-more", "toolbar-text", "toolbar-text-focused"})
        EXPECT_TRUE(result.files.contains(dir.path() + u"/out/" + QString::fromLatin1(name) + u".png")) << name;
    const QImage main(dir.path() + QStringLiteral("/out/toolbar-main.png"));
    // Double density: the PNG is twice the size hint each way, opaque in the capsule's middle and
    // transparent in the corner margin.
    EXPECT_EQ(main.size(), make(kMain)->sizeHint() * 2);
    EXPECT_GT(qAlpha(main.pixel(main.width() / 2, main.height() / 2)), 200);
    EXPECT_EQ(qAlpha(main.pixel(0, 0)), 0);

    // A file where the folder should be.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Rendering below a path that is an existing file must fail with an error and list no files.
    const PreviewRenderer::Result failed = PreviewRenderer::render(blocker.fileName());
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(failed.files.isEmpty());
}

} // namespace
} // namespace scrivio
