/*
 * Keeps at most one CursorEffectsSession alive: it is made when either switch turns on and dropped
 * when both are off, and every setter funnels into update(). windowsChanged is emitted whenever a
 * session is made, dropped or has its windows rebuilt, so listeners can read windowNumbers()
 * again.
 */
#include "ui/cursor/CursorOverlayController.h"

#include "core/Clock.h"
#include "ui/cursor/CursorEffectsSession.h"

namespace scrivio {

CursorOverlayController& CursorOverlayController::shared()
{
    // Lives until the process ends, like every feature controller.
    static CursorOverlayController* instance = new CursorOverlayController(Clock::system());
    return *instance;
}

CursorOverlayController::CursorOverlayController(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{}

CursorOverlayController::~CursorOverlayController() = default;

void CursorOverlayController::setHighlightOn(bool on)
{
    m_highlightOn = on;
    update();
}

void CursorOverlayController::setSpotlightOn(bool on)
{
    m_spotlightOn = on;
    update();
}

void CursorOverlayController::update()
{
    // Both switches off: resetting the session takes its overlays with it. The signal fires only
    // if a session existed, so repeated off calls stay silent.
    if (!m_highlightOn && !m_spotlightOn) {
        if (m_session) {
            m_session.reset();
            Q_EMIT windowsChanged();
        }
        return;
    }
    if (!m_session) {
        m_session = std::make_unique<CursorEffectsSession>(m_clock);
        // apply runs first so the new session already holds the switches and style when
        // rebuildWindows makes its overlays.
        m_session->apply(m_highlightOn, m_spotlightOn);
        m_session->rebuildWindows();
        Q_EMIT windowsChanged();
        return;
    }
    // With a session already running, only the switches and style change; the windows stay, so no
    // signal.
    m_session->apply(m_highlightOn, m_spotlightOn);
}

void CursorOverlayController::rebuildWindows()
{
    // With no session there are no windows to rebuild and nothing to announce.
    if (!m_session)
        return;
    m_session->rebuildWindows();
    Q_EMIT windowsChanged();
}

void CursorOverlayController::refreshStyle()
{
    if (m_session)
        m_session->apply(m_highlightOn, m_spotlightOn);
}

QList<quint64> CursorOverlayController::windowNumbers() const
{
    return m_session ? m_session->windowNumbers() : QList<quint64>();
}

} // namespace scrivio
