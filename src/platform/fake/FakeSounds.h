/*
 * Records each sound played, in order, so a test can read them back.
 */
#pragma once

#include "platform/Sounds.h"

#include <QList>

namespace scrivio {

class FakeSounds final : public Sounds {
public:
    void play(Sound sound) override { m_played.append(sound); }
    QList<Sound> played() const { return m_played; }

private:
    QList<Sound> m_played;
};

} // namespace scrivio
