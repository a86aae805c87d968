#pragma once

#include "platform/InputMonitor.h"
#include "platform/InputSubscribers.h"

namespace scrivio {

// Input the test injects, delivered at once.
class FakeInputMonitor final : public InputMonitor {
public:
    bool isAvailable() const override { return m_available; }
    std::unique_ptr<Subscription> subscribe(InputEventTypes types, Handler handler) override
    {
        return m_subscribers.add(types, std::move(handler));
    }

    void setAvailable(bool available) { m_available = available; }
    void inject(const InputEvent& event) const { m_subscribers.deliver(event); }
    // What the monitor would ask the window system for.
    InputEventTypes wanted() const { return m_subscribers.wanted(); }

private:
    InputSubscribers m_subscribers;
    bool m_available = true;
};

} // namespace scrivio
