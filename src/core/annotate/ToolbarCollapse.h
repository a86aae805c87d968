#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace scrivio {

// When the toolbar folds into its pill and comes back. The bar folds once the pointer has stayed more
// than 120 points from the visible capsule for more than 0.45 s, and opens as soon as the pointer is
// within 70 points of the pill: the gap between the two distances keeps it from flickering at a border.
// A bar shown less than 1.2 s ago, a bar held open, or the preference turned off opens at once.
class ToolbarCollapse {
public:
    enum class Action { none, collapse, expand };

    struct Input {
        // Global points, y up.
        QPointF pointer;
        // Seconds of the monotonic clock.
        double now = 0;
        double shownAt = 0;
        bool collapsed = false;
        // The pill's frame when collapsed, otherwise the bar's.
        QRectF target;
        // A drawer, text being edited, the text tool or the shortcuts sheet needs the bar.
        bool heldOpen = false;
        bool autoCollapse = true;
    };

    static constexpr double kFarDistance = 120;
    static constexpr double kNearDistance = 70;
    static constexpr double kFarSeconds = 0.45;
    static constexpr double kGraceSeconds = 1.2;

    Action update(const Input& input);
    // Forgets how long the pointer has been away.
    void reset() { m_farSince.reset(); }
    std::optional<double> farSince() const { return m_farSince; }

private:
    std::optional<double> m_farSince;
};

} // namespace scrivio
