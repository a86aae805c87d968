#pragma once

#include "core/settings/SettingEnums.h"

#include <QColor>

#include <optional>

namespace scrivio {

// The shape that bursts out of the pointer at a click: its look by click animation, and where it
// stands a moment after it started. It grows from 0.4 of its side to its end scale while it fades
// out, with an ease-out, and is gone after its duration.
struct ClickBurst {
    double side = 0;
    QColor fill;                  // transparent for none
    std::optional<QColor> stroke; // none: not stroked
    double lineWidth = 0;
    double endScale = 1;
    double duration = 0;

    // Nothing for ClickAnimation::none. size is the highlight's side, color the click's colour.
    static std::optional<ClickBurst> of(ClickAnimation animation, double size, const QColor& color);

    struct Frame {
        double scale;
        double opacity;
    };
    // At a time since the start; none once the burst has ended.
    std::optional<Frame> frameAt(double elapsed) const;
};

} // namespace scrivio
