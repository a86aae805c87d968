#pragma once

#include "platform/Sounds.h"

struct ca_context;

namespace scrivio {

// Event sounds from the freedesktop sound theme through libcanberra. The first failure (no sound
// server, no theme) switches them off for the rest of the process, with one log line.
class X11Sounds final : public Sounds {
public:
    X11Sounds() = default;
    ~X11Sounds() override;
    X11Sounds(const X11Sounds&) = delete;
    X11Sounds& operator=(const X11Sounds&) = delete;

    void play(Sound sound) override;

private:
    bool ensureContext();
    void switchOff(int error);

    ca_context* m_context = nullptr;
    bool m_off = false;
};

} // namespace scrivio
