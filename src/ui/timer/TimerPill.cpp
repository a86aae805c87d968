/*
 * Creates the timer's window while the timer is visible and connects it to the rest of the timer.
 * The constructor builds a TimerPillView inside a floating OverlayPanel. It places the panel at
 * the saved frame, or else at the default spot on the display under the pointer. It then starts a
 * 250 ms ticker that calls the timer's tick. Clicks toggle pause, right-clicks ask the timer for
 * its menu, drags move the panel, and a drag's end saves the frame to preferences. Model changes
 * resize the window when the view's size hint changes, and always repaint. Both windows are held
 * by QPointer, so every method first checks that the panel still exists.
 */
#include "ui/timer/TimerPill.h"

#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "core/timer/TimerModel.h"
#include "core/timer/TimerPlacement.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/timer/PresentationTimer.h"
#include "ui/timer/TimerPillView.h"

#include <QGuiApplication>
#include <QScreen>

namespace scrivio {

namespace {

// The frames of every connected screen, as Screens::frame gives them; TimerPlacement tests pill
// frames against this list.
QList<QRectF> displayFrames()
{
    QList<QRectF> displays;
    for (const QScreen* screen : QGuiApplication::screens())
        displays.append(Screens::frame(screen));
    return displays;
}

QRectF initialFrame(QSizeF size)
{
    const QList<QRectF> displays = displayFrames();
    // A saved frame keeps its position but takes the view's current size, since the label's width
    // can differ from when it was saved.
    if (const auto stored = TimerPlacement::storedFrame(Prefs::stringFor(TimerPlacement::kFrameKey), displays))
        return TimerPlacement::resized(*stored, size);
    // Used when nothing is stored or storedFrame yields no frame for these displays: the default
    // spot within the visible frame of the screen under the mouse.
    return TimerPlacement::defaultFrame(Screens::visibleFrame(Screens::withMouse()), size);
}

} // namespace

TimerPill::TimerPill(PresentationTimer& timer, TimerModel& model, QObject* parent)
    : QObject(parent), m_timer(timer), m_model(model)
{
    // The view has no parent yet, so its size hint can size the panel before the panel exists; it
    // is reparented just after.
    auto* view = new TimerPillView(model);
    const QSize size = view->sizeHint();
    m_panel = new OverlayPanel(initialFrame(size), Level::floating, false);
    m_panel->setWindowTitle(windowTitle);
    m_view = view;
    view->setParent(m_panel);
    view->setGeometry(QRect(QPoint(0, 0), size));
    // Restricts the window to the capsule's pixels, so the transparent margin around it takes no
    // part of the window's shape.
    m_panel->setVisibleShape(view->capsuleRegion());

    connect(&model, &TimerModel::changed, this, &TimerPill::modelChanged);
    connect(view, &TimerPillView::clicked, this, [this] { m_timer.togglePause(); });
    connect(view, &TimerPillView::dragTo, this, &TimerPill::moveTo);
    connect(view, &TimerPillView::dragEnded, this, &TimerPill::saveFrame);
    connect(view, &TimerPillView::menuRequested, this, [this](QPoint at) { m_timer.showMenu(at); });

    m_panel->show();

    m_ticker.setInterval(kTickMilliseconds);
    // The ticker is a member, so destroying the pill stops it and a hidden timer gets no more
    // ticks.
    connect(&m_ticker, &QTimer::timeout, this, [this] { m_timer.tick(); });
    m_ticker.start();
}

TimerPill::~TimerPill()
{
    if (m_panel) {
        m_panel->hide();
        // Deferred deletion lets any event the panel is still handling finish before the panel
        // goes.
        m_panel->deleteLater();
    }
}

void TimerPill::displaysChanged()
{
    if (!m_panel)
        return;
    const QRectF frame = m_panel->frame();
    // A pill still on some display stays where the user left it.
    if (TimerPlacement::liesOnADisplay(frame, displayFrames()))
        return;
    m_panel->setFrame(TimerPlacement::defaultFrame(Screens::visibleFrame(Screens::withMouse()), frame.size()));
}

OverlayPanel* TimerPill::panel() const
{
    return m_panel;
}

TimerPillView* TimerPill::view() const
{
    return m_view;
}

void TimerPill::modelChanged()
{
    if (!m_panel || !m_view)
        return;
    const QSize size = m_view->sizeHint();
    // The panel is resized only when the size hint changes, for example when the label gains a
    // character; otherwise the view is only repainted.
    if (size != m_view->size()) {
        m_view->setGeometry(QRect(QPoint(0, 0), size));
        m_panel->setFrame(TimerPlacement::resized(m_panel->frame(), size));
        m_panel->setVisibleShape(m_view->capsuleRegion());
    }
    m_view->update();
}

void TimerPill::moveTo(QPointF topLeft)
{
    if (!m_panel)
        return;
    const QRectF frame = Screens::toGlobal(QRectF(topLeft, m_panel->frame().size()));
    // The position is rounded to whole points after conversion to global coordinates, e.g. (100.6,
    // 50.4) becomes (101, 50).
    m_panel->setFrame(QRectF(QPointF(qRound(frame.x()), qRound(frame.y())), frame.size()));
}

void TimerPill::saveFrame()
{
    // Saved only when a drag ends, not on every move.
    if (m_panel)
        Prefs::setString(TimerPlacement::kFrameKey, TimerPlacement::frameText(m_panel->frame()));
}

} // namespace scrivio
