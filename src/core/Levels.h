#pragma once

namespace scrivio {

// The stacking order of our floating windows, lowest first. Every overlay sits above all other
// windows; among ours a higher level is in front.
enum class Level {
    annotate = 1000,
    zoom = 1001,
    toolbar = 1002,
    floating = 1003,
    cursor = 1004,
    toast = 1005,
};

} // namespace scrivio
