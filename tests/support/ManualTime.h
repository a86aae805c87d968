/*
 * Fake scheduler for delayed calls. timing() hands out a Timing whose scheduler queues each call
 * with its due time and an insertion number. advance() moves a private ManualClock forward,
 * running queued calls one at a time in due order. Each scheduled call returns a handle sharing a
 * live flag with its task, and destroying the handle clears that flag. Cancelled tasks are swept
 * out before each pick and before counting in pending().
 */
#pragma once

#include "core/Delayed.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace scrivio::test {

// Runs delayed calls when the test moves its clock, in the order they fall due.
class ManualTime {
public:
    Timing timing()
    {
        return {&m_clock, [this](double seconds, std::function<void()> work) {
                    auto live = std::make_shared<bool>(true);
                    // The order counter breaks ties, so calls due at the same moment run in the
                    // order they were scheduled.
                    m_tasks.push_back({m_clock.monotonic() + seconds, m_order++, std::move(work), live});
                    return std::make_unique<Handle>(live);
                }};
    }

    const ManualClock& clock() const { return m_clock; }

    void advance(double seconds)
    {
        const double end = m_clock.monotonic() + seconds;
        for (;;) {
            // Swept each round, because the call just run may have destroyed other tasks' handles.
            std::erase_if(m_tasks, [](const Task& t) { return !*t.live; });
            const auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            // The small tolerance lets a task due exactly at end run despite rounding in the
            // additions.
            if (next == m_tasks.end() || next->due > end + 1e-9)
                break;
            // The clock moves to the task's due time before it runs, so the work sees that time;
            // an overdue task never moves the clock back.
            m_clock.advance(std::max(0.0, next->due - m_clock.monotonic()));
            // The work is moved out and its task erased before running, because the call may
            // schedule new tasks and push_back could reallocate the vector under next.
            const std::function<void()> work = std::move(next->work);
            m_tasks.erase(next);
            work();
        }
        // After the last due task the clock is brought to end, so advance(1) from 1000 always
        // finishes at 1001.
        m_clock.advance(std::max(0.0, end - m_clock.monotonic()));
    }

    // Calls waiting, not yet run or cancelled.
    int pending()
    {
        std::erase_if(m_tasks, [](const Task& t) { return !*t.live; });
        return static_cast<int>(m_tasks.size());
    }

private:
    struct Task {
        double due;
        quint64 order;
        std::function<void()> work;
        std::shared_ptr<bool> live;
    };
    class Handle final : public Pending {
    public:
        explicit Handle(std::shared_ptr<bool> live) : m_live(std::move(live)) {}
        ~Handle() override { *m_live = false; }

    private:
        std::shared_ptr<bool> m_live;
    };

    ManualClock m_clock;
    std::vector<Task> m_tasks;
    quint64 m_order = 0;
};

} // namespace scrivio::test
