#pragma once

#include "core/cursor/CursorStyle.h"

#include <QPointF>

#include <optional>

namespace scrivio {

// What the pointer does, as far as the highlight cares: where it is, since when it rests, which
// button is held, and whether the highlight shows, fading in or out over kFade seconds when that
// changes. Times are seconds of the monotonic clock.
class CursorTracker {
public:
    enum class Button { left, right, other };
    static constexpr double kRest = 1.5;
    static constexpr double kFade = 0.25;

    explicit CursorTracker(double now) : m_lastMove(now) {}

    // True when the pointer moved.
    bool moveTo(QPointF location, double now);
    QPointF location() const { return m_location; }
    double lastMove() const { return m_lastMove; }

    void press(Button button) { m_pressed = button; }
    void release() { m_pressed.reset(); }
    std::optional<Button> pressed() const { return m_pressed; }

    // Whether the highlight should show now.
    bool wantsVisible(const CursorStyle& style, double now) const;
    // The highlight's opacity now, after taking in whether it should show: the fade starts from where
    // the previous one stands.
    double highlightOpacity(const CursorStyle& style, double now);
    bool isFading(double now) const;
    // When the rest rule next hides the highlight, if it is waiting to.
    std::optional<double> restDeadline(const CursorStyle& style, double now) const;

private:
    QPointF m_location;
    double m_lastMove;
    std::optional<Button> m_pressed;
    bool m_visible = true;
    double m_fadeFrom = 1;
    std::optional<double> m_fadeStart;
};

} // namespace scrivio
