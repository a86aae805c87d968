/*
 * Shows toasts in a single overlay panel that is created on first use, with all state in one
 * static State. show builds a fresh ToastView and places it on the screen under the mouse. It
 * swaps the new view in for the old one, resets the opacity to 1, and schedules the fade after the
 * given duration through the Timing. The fade reschedules itself in short steps until fadeDuration
 * has passed. A toast counter lets a fade left over from an earlier toast stop touching the
 * opacity. forgetPanel drops the pending work and deletes the panel; it runs at application
 * shutdown through qAddPostRoutine, and in tests.
 */
#include "ui/toast/Toast.h"

#include "core/Clock.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/overlay/ScreenUnderPointer.h"
#include "ui/toast/ToastView.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace scrivio::Toast {

namespace {

constexpr double kFadeStep = 1.0 / 60;
constexpr double kBelowTopOfScreen = 70;

struct State {
    Timing timing;
    QPointer<OverlayPanel> panel;
    QPointer<ToastView> view;
    std::unique_ptr<Pending> hide;
    std::unique_ptr<Pending> fadeStep;
    quint64 toast = 0; // counts toasts, so that a fade knows when a newer one came
    bool cleanupRegistered = false;
};

State& state()
{
    static State s;
    return s;
}

const Clock& clock()
{
    return state().timing.now();
}

std::unique_ptr<Pending> after(double seconds, std::function<void()> work)
{
    return state().timing.run(seconds, std::move(work));
}

void forgetPanel()
{
    State& s = state();
    s.hide.reset();
    s.fadeStep.reset();
    // Deleting the panel also deletes its child view, so both QPointers become null.
    delete s.panel.data();
}

// Takes the opacity to 0 over the fade. A newer toast sets it back to 1, and from then on this fade
// leaves the opacity alone; the window is hidden only when the fade ends with the opacity at 0.
void fadeStep(double start, quint64 toast)
{
    State& s = state();
    OverlayPanel* panel = s.panel;
    if (!panel)
        return;
    const bool current = s.toast == toast;
    const double elapsed = clock().monotonic() - start;
    if (elapsed >= fadeDuration) {
        if (current)
            panel->setWindowOpacity(0);
        if (panel->windowOpacity() == 0)
            panel->hide();
        return;
    }
    if (current)
        panel->setWindowOpacity(1 - elapsed / fadeDuration);
    // Each step is at most 1/60 s and is cut short so the last one lands on fadeDuration, e.g. at
    // 0.24 s elapsed the next step comes after 0.01 s.
    s.fadeStep = after(std::min(kFadeStep, fadeDuration - elapsed), [start, toast] { fadeStep(start, toast); });
}

void startFade()
{
    // The start time is taken once, and each step computes opacity from it, so late timer firings
    // shorten no fade but never stretch it.
    fadeStep(clock().monotonic(), state().toast);
}

OverlayPanel& panelFor(const QRectF& frame)
{
    State& s = state();
    if (!s.panel) {
        s.panel = new OverlayPanel(frame, Level::toast, true);
        s.panel->setWindowTitle(QStringLiteral("Scrivio toast"));
        s.panel->setNeverCaptured(true);
        // The post routine is registered once, and only once an application object exists;
        // otherwise a later panel creation tries again.
        if (!s.cleanupRegistered && QCoreApplication::instance()) {
            s.cleanupRegistered = true;
            qAddPostRoutine(forgetPanel);
        }
    }
    return *s.panel;
}

} // namespace

void show(const QString& text, const QString& symbol, double duration, bool force)
{
    if (!force && !Prefs::boolFor(Pref::showToasts) && symbol != warningSymbol)
        return;
    Log::info(QStringLiteral("toast: ") + text);

    auto view = std::make_unique<ToastView>(text, symbol);
    const QSize size = view->sizeHint();
    const QRectF screen = Screens::frame(Screens::withMouse());
    // Centred on the screen's midX, e.g. a 300-point toast on a 1440-point screen at x 0 gets x =
    // 570; y is maxY less the height and kBelowTopOfScreen.
    const QRectF frame(geo::midX(screen) - size.width() / 2.0, geo::maxY(screen) - size.height() - kBelowTopOfScreen,
                       size.width(), size.height());

    State& s = state();
    // Incremented first, so any fade still running for the previous toast sees it is no longer
    // current.
    ++s.toast;
    OverlayPanel& panel = panelFor(frame);
    delete s.view.data();
    s.view = view.release();
    s.view->setParent(&panel);
    s.view->setGeometry(QRect(QPoint(0, 0), size));
    s.view->show();
    panel.setFrame(frame);
    panel.setVisibleShape(s.view->capsuleRegion());
    // Undoes any fade in progress on the reused window.
    panel.setWindowOpacity(1);
    panel.show();
    // Paints at once rather than waiting for the event loop.
    s.view->repaint();

    s.hide = after(duration, startFade);
}

OverlayPanel* panel()
{
    return state().panel;
}

void resetForTesting(Timing timing)
{
    // Pending work made with the old timing is dropped before the new timing takes over.
    forgetPanel();
    state().timing = std::move(timing);
}

} // namespace scrivio::Toast
