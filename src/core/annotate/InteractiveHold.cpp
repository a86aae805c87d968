/*
 * Tracks one hold of the interactive key: timing starts when the key is first seen held, and any
 * other key spoils the hold until release.
 */
#include "core/annotate/InteractiveHold.h"

namespace scrivio {

bool InteractiveHold::update(bool keyHeld, bool otherKeyHeld, double now)
{
    if (!keyHeld) {
        reset();
        return false;
    }
    if (!m_heldSince)
        m_heldSince = now;
    if (otherKeyHeld)
        m_spoiled = true;
    return !m_spoiled && now - *m_heldSince >= kDelay;
}

void InteractiveHold::reset()
{
    m_heldSince.reset();
    m_spoiled = false;
}

} // namespace scrivio
