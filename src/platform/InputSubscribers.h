#pragma once

#include "platform/InputMonitor.h"

#include <functional>
#include <memory>
#include <vector>

namespace scrivio {

// The subscriptions of an InputMonitor: who wants which events, and delivery to them. A handler may
// end its own or another subscription while an event is being delivered.
class InputSubscribers {
public:
    // changed() runs whenever the union of the wanted event types changes.
    explicit InputSubscribers(std::function<void()> changed = {});
    ~InputSubscribers();
    InputSubscribers(const InputSubscribers&) = delete;
    InputSubscribers& operator=(const InputSubscribers&) = delete;

    std::unique_ptr<InputMonitor::Subscription> add(InputEventTypes types, InputMonitor::Handler handler);
    InputEventTypes wanted() const;
    void deliver(const InputEvent& event) const;

private:
    struct Entry {
        quint64 id;
        InputEventTypes types;
        std::shared_ptr<InputMonitor::Handler> handler;
    };
    struct State {
        std::vector<Entry> entries;
        quint64 nextId = 1;
        std::function<void()> changed;
    };
    class Token;

    std::shared_ptr<State> m_state;
};

} // namespace scrivio
