#include "platform/InputSubscribers.h"

#include <algorithm>

namespace scrivio {

class InputSubscribers::Token final : public InputMonitor::Subscription {
public:
    Token(std::weak_ptr<State> state, quint64 id) : m_state(std::move(state)), m_id(id) {}
    ~Token() override
    {
        const std::shared_ptr<State> state = m_state.lock();
        if (!state)
            return;
        std::erase_if(state->entries, [this](const Entry& e) { return e.id == m_id; });
        if (state->changed)
            state->changed();
    }

private:
    std::weak_ptr<State> m_state;
    quint64 m_id;
};

InputSubscribers::InputSubscribers(std::function<void()> changed) : m_state(std::make_shared<State>())
{
    m_state->changed = std::move(changed);
}

InputSubscribers::~InputSubscribers()
{
    // Subscriptions that outlive the monitor end quietly.
    m_state->changed = {};
}

std::unique_ptr<InputMonitor::Subscription> InputSubscribers::add(InputEventTypes types, InputMonitor::Handler handler)
{
    const quint64 id = m_state->nextId++;
    m_state->entries.push_back({id, types, std::make_shared<InputMonitor::Handler>(std::move(handler))});
    if (m_state->changed)
        m_state->changed();
    return std::make_unique<Token>(m_state, id);
}

InputEventTypes InputSubscribers::wanted() const
{
    InputEventTypes types;
    for (const Entry& e : m_state->entries)
        types |= e.types;
    return types;
}

void InputSubscribers::deliver(const InputEvent& event) const
{
    // A copy: handlers may subscribe or unsubscribe meanwhile. A handler that was unsubscribed
    // during this delivery gets nothing more.
    // The state is held here too: a handler may even end the monitor.
    const std::shared_ptr<State> state = m_state;
    const std::vector<Entry> entries = state->entries;
    for (const Entry& e : entries) {
        if (!e.types.testFlag(event.type))
            continue;
        const bool stillSubscribed = std::any_of(state->entries.cbegin(), state->entries.cend(),
                                                 [&](const Entry& live) { return live.id == e.id; });
        if (stillSubscribed)
            (*e.handler)(event);
    }
}

} // namespace scrivio
