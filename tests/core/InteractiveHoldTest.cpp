/*
 * Checks InteractiveHold, which is given at each moment whether the key is held, whether any other
 * key is held, and the time in seconds, and answers whether clicks pass through. Clicks pass only
 * after the key has been held alone for 0.15 s. Releasing the key stops them at once, and any
 * other key ends the hold until the key is let go.
 */
#include "core/annotate/InteractiveHold.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrivio {
namespace {

// One update call: its time, both key states, and the answer expected.
struct Look {
    double at;
    bool key;
    bool other;
    bool through;
};

TEST(InteractiveHoldTest, OnlyTheKeyHeldAloneForAMomentLetsClicksThrough)
{
    const struct {
        const char* what;
        std::vector<Look> looks;
    } cases[] = {
        {"held alone: through from 0.15 s on",
         {{0, true, false, false}, {0.149, true, false, false}, {0.15, true, false, true}, {2, true, false, true}}},
        {"let go: off at once", {{0, true, false, false}, {0.2, true, false, true}, {0.25, false, false, false}}},
        {"a shortcut before the delay: never through while held",
         {{0, true, false, false}, {0.05, true, true, false}, {0.1, true, false, false}, {0.5, true, false, false}}},
        {"a shortcut after the delay ends it",
         {{0, true, false, false}, {0.2, true, false, true}, {0.3, true, true, false}, {0.6, true, false, false}}},
        {"counts again after being let go",
         {{0, true, true, false}, {0.2, false, false, false}, {0.3, true, false, false}, {0.45, true, false, true}}},
        {"another key held before the key goes down", {{0, true, true, false}, {0.3, true, true, false}}},
        {"other keys alone do nothing", {{0, false, true, false}, {0.5, false, true, false}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh hold, so no state carries over between cases.
        InteractiveHold hold;
        for (const Look& look : c.looks)
            EXPECT_EQ(hold.update(look.key, look.other, look.at), look.through) << c.what << " at " << look.at;
    }
}

} // namespace
} // namespace scrivio
