/*
 * Tracks pointer moves and button presses, and derives from them whether the highlight should show
 * and its fading opacity. highlightOpacity is the only method that changes fade state, so it must
 * be called each frame for a fade to start and finish; isFading and restDeadline only read that
 * state.
 */
#include "core/cursor/CursorTracker.h"

#include <algorithm>

namespace scrivio {

bool CursorTracker::moveTo(QPointF location, double now)
{
    // An unchanged location is not a move, so the rest timer keeps running.
    if (location == m_location)
        return false;
    m_location = location;
    m_lastMove = now;
    return true;
}

bool CursorTracker::wantsVisible(const CursorStyle& style, double now) const
{
    bool visible = style.onlyOnClick ? m_pressed.has_value() : true;
    // Holding a button keeps the highlight at rest shown.
    if (style.hideWhenInactive && now - m_lastMove > kRest)
        visible = visible && m_pressed.has_value();
    return visible;
}

double CursorTracker::highlightOpacity(const CursorStyle& style, double now)
{
    const auto standing = [this](double at) {
        const double target = m_visible ? 1 : 0;
        if (!m_fadeStart)
            return target;
        const double t = std::clamp((at - *m_fadeStart) / kFade, 0.0, 1.0);
        return m_fadeFrom + (target - m_fadeFrom) * t;
    };
    const bool visible = wantsVisible(style, now);
    if (visible != m_visible) {
        // This is taken before m_visible flips, so a reversal mid-fade starts from the current
        // opacity. Hiding 0.1 s into a fade-in from 0 gives m_fadeFrom = 0.4.
        m_fadeFrom = standing(now);
        m_visible = visible;
        m_fadeStart = now;
    }
    const double opacity = standing(now);
    // Cleared once complete, so later calls return the target directly.
    if (m_fadeStart && now - *m_fadeStart >= kFade)
        m_fadeStart.reset();
    return opacity;
}

bool CursorTracker::isFading(double now) const
{
    return m_fadeStart && now - *m_fadeStart < kFade;
}

std::optional<double> CursorTracker::restDeadline(const CursorStyle& style, double now) const
{
    if (!style.hideWhenInactive || m_pressed || !wantsVisible(style, now))
        return std::nullopt;
    // With a last move at 10 s, the highlight hides at 11.5 s.
    return m_lastMove + kRest;
}

} // namespace scrivio
