/*
 * Turns each pointer sample into a collapse or expand action. The only state kept between calls is
 * when the pointer was first seen far from the open bar, so update must be called repeatedly with
 * a rising clock.
 */
#include "core/annotate/ToolbarCollapse.h"

#include "core/annotate/ToolbarGeometry.h"

namespace scrivio {

ToolbarCollapse::Action ToolbarCollapse::update(const Input& in)
{
    if (!in.autoCollapse || in.heldOpen || in.now - in.shownAt <= kGraceSeconds) {
        m_farSince.reset();
        return in.collapsed ? Action::expand : Action::none;
    }
    const double distance = ToolbarGeometry::distanceToCapsule(in.pointer, in.target);
    if (in.collapsed) {
        if (distance >= kNearDistance)
            return Action::none;
        m_farSince.reset();
        return Action::expand;
    }
    if (distance <= kFarDistance) {
        m_farSince.reset();
        return Action::none;
    }
    // The first far sample only starts the timer; collapsing needs a later sample more than
    // kFarSeconds after it.
    if (!m_farSince) {
        m_farSince = in.now;
        return Action::none;
    }
    if (in.now - *m_farSince > kFarSeconds) {
        m_farSince.reset();
        return Action::collapse;
    }
    return Action::none;
}

} // namespace scrivio
