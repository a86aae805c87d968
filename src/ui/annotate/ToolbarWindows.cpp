/*
 * Manages the toolbar's top-level windows: the main bar, a contextual row beside it, the collapsed
 * pill, and rows that are still fading out. show builds the bar, places it on the display under
 * the pointer and subscribes to state changes. Each burst of changes queues one sync, which refits
 * the bar and then opens, refits or dismisses the row to match the state's toolbarRow. Collapsing
 * fades the bar out and the pill in, driven either by updateCollapse through ToolbarCollapse or by
 * a click on the pill. Fades and slides are animations parented to each panel and named by
 * channel, so a new animation can find the one in flight and stop it; hide tears everything down
 * before any further show.
 */
#include "ui/annotate/ToolbarWindows.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/annotate/AnnotateState.h"
#include "core/annotate/ToolbarGeometry.h"
#include "core/settings/Prefs.h"
#include "core/settings/SettingEnums.h"
#include "platform/Platform.h"
#include "ui/annotate/AnnotateToolbar.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStringList>

namespace scrivio {

namespace {

namespace tg = ToolbarGeometry;

// Durations in milliseconds: the bar fading in, the row arriving and leaving, the collapse to the
// pill, and the expansion back.
constexpr int kShowMs = 150;
constexpr int kRowShowMs = 180;
constexpr int kRowDismissMs = 120;
constexpr int kCollapseMs = 200;
constexpr int kExpandMs = 180;
// Offsets in points passed to towardsEdge: a new row starts kRowSlideIn from its target, a leaving
// row moves kRowSlideOut, and the pill starts kPillLift the other way because it is passed a
// negative amount.
constexpr double kRowSlideIn = 8;
constexpr double kRowSlideOut = 6;
constexpr double kPillLift = 6;

// One cubic segment from (0,0) to (1,1) with the two given control points, in the manner of CSS
// cubic-bezier() timing functions.
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}
// The usual animation curves: a gentle start and end, decelerating, accelerating.
QEasingCurve defaultTiming()
{
    return bezier({0.25, 0.1}, {0.25, 1});
}
QEasingCurve easeOut()
{
    return bezier({0, 0}, {0.58, 1});
}
QEasingCurve easeIn()
{
    return bezier({0.42, 0}, {1, 1});
}

// Object names that tag an animation by what it drives, so running() can pick out one channel's
// animation among a panel's children.
const char* channelName(bool opacity)
{
    return opacity ? "toolbarOpacity" : "toolbarFrame";
}

// Window opacity only takes visible effect with a compositor; when this is false, the collapse and
// expand paths hide and show the bar themselves.
bool hasCompositor()
{
    return Platform::instance().windows().hasCompositor();
}

// The visible frame of the display the window is on, else of the display under the pointer.
QRectF visibleFrameOf(const QRectF& window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (const QScreen* screen : screens)
        frames.append(Screens::frame(screen));
    // The screens and their frames share indices, so the index from screenOf selects the matching
    // QScreen.
    const std::optional<qsizetype> index = tg::screenOf(window, frames);
    return Screens::visibleFrame(index ? screens[*index] : Screens::withMouse());
}

QString partName(const ToolbarPart& part)
{
    switch (part.kind) {
    case ToolbarPart::Kind::main:
        return QStringLiteral("main");
    case ToolbarPart::Kind::pill:
        return QStringLiteral("pill");
    case ToolbarPart::Kind::row:
        break;
    }
    // Rows are named by type: a text row as "text", a drawer row by the drawer's raw value.
    return QStringLiteral("row ") +
           (part.row.type == ToolbarRow::Type::text ? QStringLiteral("text") : rawValue(part.row.drawer));
}

} // namespace

ToolbarWindows::ToolbarWindows(AnnotateState& state, ToolbarController& controller, const Clock& clock, QObject* parent)
    : QObject(parent), m_state(state), m_controller(controller), m_clock(clock)
{}

QString ToolbarWindows::windowTitle(const ToolbarPart& part)
{
    switch (part.kind) {
    case ToolbarPart::Kind::main:
        break;
    case ToolbarPart::Kind::row:
        return QStringLiteral("Scrivio toolbar row");
    case ToolbarPart::Kind::pill:
        return QStringLiteral("Scrivio toolbar pill");
    }
    return QStringLiteral("Scrivio toolbar");
}

// Deleted at once here, including rows still fading out. A QPointer reads null for a panel that is
// already gone, and deleting null does nothing.
ToolbarWindows::~ToolbarWindows()
{
    for (const QPointer<OverlayPanel>& panel : std::as_const(m_leaving))
        delete panel.data();
    delete m_row.panel.data();
    delete m_pill.panel.data();
    delete m_bar.panel.data();
}

bool ToolbarWindows::atBottom() const
{
    return m_state.toolbarAtBottom();
}

// The view is a child of its panel, so deleting the panel deletes the view too. A change in the
// content's size queues a sync instead of refitting on the spot.
ToolbarWindows::Window ToolbarWindows::makeWindow(ToolbarPart part)
{
    Window window;
    window.panel = new OverlayPanel(QRectF(), Level::toolbar, false);
    window.panel->setWindowTitle(windowTitle(part));
    window.view = new AnnotateToolbar(m_state, m_controller, part, window.panel);
    connect(window.view, &AnnotateToolbar::sizeInvalidated, this, &ToolbarWindows::scheduleSync);
    return window;
}

void ToolbarWindows::discard(Window& window)
{
    if (window.panel) {
        window.panel->hide();
        // Later: the click that ends the toolbar may still be running inside its view.
        window.panel->deleteLater();
    }
    // Resetting the struct forgets the panel and the view at once, even though the panel's
    // deletion is deferred.
    window = {};
}

void ToolbarWindows::place(const Window& window, const QRectF& frame)
{
    // A direct placement cancels a slide in progress, which would otherwise overwrite the frame on
    // its next step.
    if (QVariantAnimation* slide = running(window.panel, Channel::frame))
        slide->stop();
    const QSize before = window.panel->size();
    window.panel->setFrame(frame);
    const QSize size = window.panel->size();
    // The view fills the panel from its origin and is resized only when its size no longer matches
    // the panel's.
    if (window.view->size() != size)
        window.view->setGeometry(QRect(QPoint(0, 0), size));
    // The visible shape follows the capsule and is recomputed only when the size changes, not on a
    // plain move.
    if (size != before)
        window.panel->setVisibleShape(window.view->capsuleRegion());
}

QVariantAnimation* ToolbarWindows::running(const OverlayPanel* panel, Channel channel)
{
    if (!panel)
        return nullptr;
    const QString name = QString::fromLatin1(channelName(channel == Channel::opacity));
    const QList<QVariantAnimation*> animations =
        panel->findChildren<QVariantAnimation*>(name, Qt::FindDirectChildrenOnly);
    for (QVariantAnimation* animation : animations)
        if (animation->state() == QAbstractAnimation::Running)
            return animation;
    return nullptr;
}

QVariantAnimation* ToolbarWindows::animate(OverlayPanel* panel, Channel channel, const QVariant& to, int milliseconds,
                                           const QEasingCurve& curve)
{
    // A new animation of the same property takes over from the one in flight, from where it stands.
    if (QVariantAnimation* previous = running(panel, channel))
        previous->stop();
    QVariantAnimation* animation = nullptr;
    if (channel == Channel::opacity) {
        // The window's opacity is a real property, so a property animation drives it, starting
        // from the current opacity.
        animation = new QPropertyAnimation(panel, "windowOpacity", panel);
    } else {
        // A frame goes through setFrame, so a plain variant animation starts from the current
        // frame and forwards each value to the panel.
        animation = new QVariantAnimation(panel);
        animation->setStartValue(panel->frame());
        connect(animation, &QVariantAnimation::valueChanged, panel,
                [panel](const QVariant& frame) { panel->setFrame(frame.toRectF()); });
    }
    animation->setObjectName(QString::fromLatin1(channelName(channel == Channel::opacity)));
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    // The animation deletes itself once it finishes or is stopped, so callers use the returned
    // pointer only to connect to its finished signal straight away.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void ToolbarWindows::finishAnimations()
{
    // Jumping an animation to its end finishes it, so it deletes itself and runs handlers such as
    // dismissRow's, which edit m_leaving. That is why the running animations are gathered into
    // QPointers first, from a copy of the panel list, and each is checked again before it is used.
    QList<QPointer<QVariantAnimation>> inFlight;
    QList<QPointer<OverlayPanel>> panels = m_leaving;
    panels << m_bar.panel << m_row.panel << m_pill.panel;
    for (const QPointer<OverlayPanel>& panel : std::as_const(panels))
        if (panel)
            for (QVariantAnimation* animation : panel->findChildren<QVariantAnimation*>())
                if (animation->state() == QAbstractAnimation::Running)
                    inFlight.append(animation);
    for (const QPointer<QVariantAnimation>& animation : std::as_const(inFlight))
        if (animation && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
}

void ToolbarWindows::show()
{
    // Showing again while the bar exists does nothing; hide has to run first, as flipEdge does.
    if (m_bar)
        return;
    // A frame stored by an earlier version: the bar always starts at its default place.
    Prefs::remove(QStringLiteral("NSWindow Frame QuelvixToolbar"));
    // A session starts with no drawer open and the bar on the edge stored in preferences, the
    // bottom by default.
    m_state.setDrawer(std::nullopt);
    const auto position = fromRaw(Prefs::stringFor(Pref::annotateToolbarPosition), ToolbarPosition::bottom);
    m_state.setToolbarAtBottom(position == ToolbarPosition::bottom);

    m_bar = makeWindow(ToolbarPart::main());
    // Sized from the content, rounded up, and set at its default place on the display under the
    // pointer.
    const QSizeF size = tg::ceiled(m_bar.view->sizeHint());
    place(m_bar, tg::mainFrame(size, Screens::visibleFrame(Screens::withMouse()), atBottom()));
    // The window manager does not move override-redirect windows: the bar follows the view's drags.
    connect(m_bar.view, &AnnotateToolbar::dragged, this, &ToolbarWindows::moveBy);
    // The connection is kept so that hide can remove it; state changes queue a sync rather than
    // running one each.
    m_stateConnection = connect(&m_state, &AnnotateState::changed, this, &ToolbarWindows::scheduleSync);

    m_bar.panel->setWindowOpacity(0);
    m_bar.panel->show();
    animate(m_bar.panel, Channel::opacity, 1.0, kShowMs, defaultTiming());
    // Makes sure the state reads expanded; if it still said collapsed, this also runs the expand
    // animations.
    setCollapsed(false);
    // The show time goes into the auto-collapse input, and the collapse tracker starts over.
    m_shownAt = m_clock.monotonic();
    m_collapse.reset();
    // Runs at once, so a row that the state already asks for appears together with the bar.
    sync();
    logPlacement(QStringLiteral("shown"), m_bar);
}

void ToolbarWindows::hide()
{
    // Disconnected first, so the state changes made below do not queue a sync; any sync already
    // queued finds no bar and returns.
    disconnect(m_stateConnection);
    for (QPointer<OverlayPanel>& leaving : m_leaving) {
        // Rows still fading are discarded straight away, and the list is cleared, so no fade
        // handler needs to remove them afterwards.
        Window window{leaving, nullptr};
        discard(window);
    }
    m_leaving.clear();
    // Taken before the windows go, so only a hide that removed something is logged.
    const bool existed = exists();
    discard(m_row);
    discard(m_bar);
    // Forgetting the row kind lets the next show's sync open a row for whatever the state then
    // asks for.
    m_rowKind.reset();
    m_state.setToolbarCollapsed(false);
    discard(m_pill);
    m_orderedOut = false;
    if (existed)
        Log::info(QStringLiteral("toolbar hidden"));
}

void ToolbarWindows::flipEdge()
{
    // Saved first, because show reads the edge from preferences; the hide and show pair rebuilds
    // the bar on that edge.
    Prefs::setString(Pref::annotateToolbarPosition, atBottom() ? QStringLiteral("top") : QStringLiteral("bottom"));
    hide();
    show();
}

void ToolbarWindows::followDisplays()
{
    if (!m_bar)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (const QScreen* screen : screens)
        frames.append(Screens::frame(screen));
    // Nothing moves while the bar's frame still matches a display that exists.
    if (tg::screenOf(m_bar.panel->frame(), frames))
        return;
    // Otherwise the bar keeps its size and goes back to its default place on the pointer's
    // display, and the row and the pill are placed again relative to it.
    place(m_bar, tg::mainFrame(m_bar.panel->frame().size(), Screens::visibleFrame(Screens::withMouse()), atBottom()));
    if (m_row)
        place(m_row, rowFrameFor(m_row.panel->frame().size()));
    if (m_pill)
        place(m_pill, tg::pillFrame(m_pill.panel->frame().size(), m_bar.panel->frame(), atBottom()));
    logPlacement(QStringLiteral("moved to a display that exists"), m_bar);
}

void ToolbarWindows::scheduleSync()
{
    // Coalesces a burst of state and size changes into one sync on a later pass of the event loop.
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before syncing, so changes made during the sync can queue another one.
            m_syncScheduled = false;
            sync();
        },
        Qt::QueuedConnection);
}

QRectF ToolbarWindows::rowFrameFor(QSizeF size) const
{
    // Needs the bar: its panel is dereferenced, so callers check that the bar exists first.
    const QRectF main = m_bar.panel->frame();
    return tg::rowFrame(size, main, visibleFrameOf(main), atBottom());
}

void ToolbarWindows::sync()
{
    if (!m_bar)
        return;
    // The bar is refitted first, because the row is placed relative to the bar's frame.
    fitMainBar();
    const std::optional<ToolbarRow> kind = m_state.toolbarRow();
    // Same row kind, none included: only a change in size, as judged by tg::differs, moves the
    // existing row.
    if (kind == m_rowKind) {
        if (m_row) {
            const QSizeF size = tg::ceiled(m_row.view->sizeHint());
            if (tg::differs(size, m_row.panel->frame().size())) {
                place(m_row, rowFrameFor(size));
                logPlacement(QStringLiteral("refit"), m_row);
            }
        }
        return;
    }
    // A different kind: the old row slides and fades out on its own while the new one is built, so
    // the two can briefly overlap.
    if (m_row)
        dismissRow(m_row.panel);
    m_row = {};
    m_rowKind = kind;
    if (!kind)
        return;

    m_row = makeWindow(ToolbarPart::of(*kind));
    // This first placement puts the view inside its window, so it can lay out before it is
    // measured again.
    place(m_row, rowFrameFor(tg::ceiled(m_row.view->sizeHint())));
    // Measured again inside its window, where the content has its final layout.
    const QRectF target = rowFrameFor(tg::ceiled(m_row.view->sizeHint()));
    // The row starts offset towards the edge and slides to its target while it fades in.
    place(m_row, tg::towardsEdge(target, kRowSlideIn, atBottom()));
    m_row.panel->setWindowOpacity(0);
    // While the toolbar is ordered out, the row is built and animated but left hidden until
    // orderFront shows it.
    if (!m_orderedOut)
        m_row.panel->show();
    animate(m_row.panel, Channel::opacity, 1.0, kRowShowMs, easeOut());
    animate(m_row.panel, Channel::frame, target, kRowShowMs, easeOut());
    logPlacement(QStringLiteral("shown"), Window{m_row.panel, m_row.view});
}

void ToolbarWindows::fitMainBar()
{
    if (!m_bar)
        return;
    const QRectF bar = m_bar.panel->frame();
    // refit returns a frame only when the bar has to change; otherwise nothing is moved or logged.
    const std::optional<QRectF> fitted =
        tg::refit(tg::ceiled(m_bar.view->sizeHint()), bar, visibleFrameOf(bar), atBottom());
    if (!fitted)
        return;
    place(m_bar, *fitted);
    logPlacement(QStringLiteral("refit"), m_bar);
}

void ToolbarWindows::dismissRow(OverlayPanel* panel)
{
    // Kept in m_leaving until the fade ends, so it is still hidden, finished, excluded from
    // screenshots or destroyed along with the rest.
    m_leaving.append(panel);
    animate(panel, Channel::frame, tg::towardsEdge(panel->frame(), kRowSlideOut, atBottom()), kRowDismissMs, easeIn());
    QVariantAnimation* fade = animate(panel, Channel::opacity, 0.0, kRowDismissMs, easeIn());
    // The QPointer covers a panel that hide has already deleted before the fade finishes.
    connect(fade, &QAbstractAnimation::finished, this, [this, leaving = QPointer<OverlayPanel>(panel)] {
        m_leaving.removeAll(leaving);
        if (leaving) {
            leaving->hide();
            leaving->deleteLater();
        }
    });
}

void ToolbarWindows::setCollapsed(bool collapsed)
{
    // With no bar there is nothing to collapse, so the state is kept expanded.
    if (!m_bar) {
        m_state.setToolbarCollapsed(false);
        return;
    }
    if (m_state.toolbarCollapsed() == collapsed)
        return;
    // Schedules a sync, which takes the row away while collapsed and brings it back after.
    m_state.setToolbarCollapsed(collapsed);

    if (!collapsed) {
        // The bar takes clicks again.
        m_bar.panel->setClickThrough(false);
        // Without a compositor the bar was hidden when it collapsed, so it has to be shown again,
        // but not while the toolbar is ordered out.
        if (!hasCompositor() && !m_orderedOut)
            m_bar.panel->show();
        animate(m_bar.panel, Channel::opacity, 1.0, kExpandMs, easeOut());
        // The pill is only faded and hidden, not deleted, so the next collapse reuses its window.
        if (m_pill) {
            QVariantAnimation* fade = animate(m_pill.panel, Channel::opacity, 0.0, kExpandMs, easeOut());
            // Quick back and forth: a pill that is needed again by now stays.
            connect(fade, &QAbstractAnimation::finished, this, [this, pill = m_pill.panel] {
                if (pill && pill == m_pill.panel && !m_state.toolbarCollapsed())
                    pill->hide();
            });
        }
        Log::info(QStringLiteral("toolbar expanded"));
        return;
    }

    // The pill window is created on the first collapse and reused after that.
    if (!m_pill)
        m_pill = makeWindow(ToolbarPart::pill());
    const QRectF target = tg::pillFrame(tg::ceiled(m_pill.view->sizeHint()), m_bar.panel->frame(), atBottom());
    // The pill starts kPillLift from its target, on the side away from the edge, and slides into
    // place while it fades in.
    place(m_pill, tg::towardsEdge(target, -kPillLift, atBottom()));
    m_pill.panel->setWindowOpacity(0);
    m_pill.panel->show();
    // The hidden bar keeps its size and place and lets clicks through to the canvas.
    m_bar.panel->setClickThrough(true);
    QVariantAnimation* fade = animate(m_bar.panel, Channel::opacity, 0.0, kCollapseMs, easeOut());
    if (!hasCompositor()) {
        // Opacity needs a compositor; without one the faded bar would still show.
        connect(fade, &QAbstractAnimation::finished, this, [this, bar = m_bar.panel] {
            // Hidden only if this is still the current bar and it is still collapsed, so expanding
            // during the fade keeps the bar visible.
            if (bar && bar == m_bar.panel && m_state.toolbarCollapsed())
                bar->hide();
        });
    }
    animate(m_pill.panel, Channel::opacity, 1.0, kCollapseMs, easeOut());
    animate(m_pill.panel, Channel::frame, target, kCollapseMs, easeOut());
    logPlacement(QStringLiteral("collapsed"), Window{m_pill.panel, m_pill.view});
}

void ToolbarWindows::updateCollapse(QPointF pointer, double now)
{
    // Auto-collapse is judged only while the toolbar exists and is not ordered out.
    if (!isOnScreen())
        return;
    const bool collapsed = m_state.toolbarCollapsed();
    ToolbarCollapse::Input input;
    input.pointer = pointer;
    input.now = now;
    input.shownAt = m_shownAt;
    input.collapsed = collapsed;
    // While collapsed, the pill is the area the pointer is measured against; otherwise it is the
    // bar.
    input.target = collapsed && m_pill ? m_pill.panel->frame() : m_bar.panel->frame();
    // An open drawer, text being edited, the text tool or an open cheat sheet each keep the bar
    // from collapsing.
    input.heldOpen =
        m_state.drawer() || m_state.textFocused() || m_state.tool() == AnnotateTool::text || CheatSheet::isOpen();
    input.autoCollapse = Prefs::boolFor(Pref::annotateToolbarAutoCollapse);
    switch (m_collapse.update(input)) {
    case ToolbarCollapse::Action::none:
        break;
    case ToolbarCollapse::Action::collapse:
        setCollapsed(true);
        break;
    case ToolbarCollapse::Action::expand:
        setCollapsed(false);
        break;
    }
}

void ToolbarWindows::expandFromPill()
{
    // Resets the collapse tracker before expanding, the same way show does.
    m_collapse.reset();
    setCollapsed(false);
}

QList<quint64> ToolbarWindows::screenshotExclusions() const
{
    // The bar, the row and any fading rows are listed; panels that are null or have no native
    // window id are skipped.
    QList<const OverlayPanel*> panels{m_bar.panel, m_row.panel};
    for (const QPointer<OverlayPanel>& leaving : std::as_const(m_leaving))
        panels.append(leaving);
    QList<quint64> windows;
    for (const OverlayPanel* panel : std::as_const(panels))
        if (panel && panel->internalWinId())
            windows.append(panel->internalWinId());
    return windows;
}

bool ToolbarWindows::isOnScreen() const
{
    return exists() && !m_orderedOut;
}

void ToolbarWindows::orderOut()
{
    if (!exists())
        return;
    // Hides without destroying anything: the windows, the row kind and the animations stay, and
    // the flag stops sync and expand from showing windows in the meantime.
    m_orderedOut = true;
    m_bar.panel->hide();
    if (m_row.panel)
        m_row.panel->hide();
    for (const QPointer<OverlayPanel>& leaving : std::as_const(m_leaving))
        if (leaving)
            leaving->hide();
}

void ToolbarWindows::orderFront()
{
    if (!exists() || !m_orderedOut)
        return;
    m_orderedOut = false;
    // A collapsed bar is shown again only with a compositor, where it stays transparent and
    // click-through; without one it stays hidden, as setCollapsed left it.
    if (!m_state.toolbarCollapsed() || hasCompositor())
        m_bar.panel->show();
    if (m_row.panel)
        m_row.panel->show();
}

void ToolbarWindows::moveBy(QPoint delta)
{
    if (!m_bar)
        return;
    // The view reports y-down points.
    const QPointF by(delta.x(), -delta.y());
    place(m_bar, m_bar.panel->frame().translated(by));
    if (m_row) {
        const QVariantAnimation* slide = running(m_row.panel, Channel::frame);
        // A row that is still sliding moves relative to where it would come to rest, and placing
        // it stops the slide.
        const QRectF from = slide ? slide->endValue().toRectF() : m_row.panel->frame();
        place(m_row, from.translated(by));
    }
}

void ToolbarWindows::logPlacement(const QString& what, const Window& window) const
{
    if (!window)
        return;
    // Where a window that is sliding in comes to rest.
    const QVariantAnimation* slide = running(window.panel, Channel::frame);
    const QRectF frame = slide ? slide->endValue().toRectF() : window.panel->frame();
    // Logged in the coordinates that Screens::fromGlobal gives, rounded to whole units by toRect.
    const QRect onScreen = Screens::fromGlobal(frame).toRect();
    Log::info(QStringLiteral("toolbar %1 %2 at %3,%4 %5x%6")
                  .arg(partName(window.view->part()), what)
                  .arg(onScreen.x())
                  .arg(onScreen.y())
                  .arg(onScreen.width())
                  .arg(onScreen.height()));
}

} // namespace scrivio
