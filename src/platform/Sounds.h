#pragma once

namespace scrivio {

enum class Sound { glass, tink, beep };

// Event sounds; silent when there is no sound server.
class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void play(Sound sound) = 0;
};

} // namespace scrivio
