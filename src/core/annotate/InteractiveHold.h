#pragma once

#include <optional>

namespace scrivio {

// When holding the interactive key lets clicks through to other programs. The key is also an
// ordinary modifier (Right Ctrl, Alt), so it counts only when held alone: no other key pressed
// meanwhile, for at least kDelay seconds. A shortcut that follows (Right Ctrl+Z) ends it, and the key
// counts again only after it was let go.
class InteractiveHold {
public:
    static constexpr double kDelay = 0.15;

    // One look at the keyboard at a time of the monotonic clock; true while clicks should go through.
    bool update(bool keyHeld, bool otherKeyHeld, double now);
    void reset();

private:
    std::optional<double> m_heldSince;
    bool m_spoiled = false;
};

} // namespace scrivio
