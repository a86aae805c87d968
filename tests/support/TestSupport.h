#pragma once

#include "core/Clock.h"
#include "core/settings/Prefs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace scrivio::test {

// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    double monotonic() const override { return m_monotonic; }
    double wall() const override { return m_wall; }
    void advance(double seconds)
    {
        m_monotonic += seconds;
        m_wall += seconds;
    }
    // The user or NTP sets the wall clock; the monotonic one does not move.
    void setWall(double seconds) { m_wall = seconds; }

private:
    double m_monotonic = 1000;
    double m_wall = 1.8e9;
};

// Gives each test a settings store of its own in a fresh folder, with the defaults registered.
class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Prefs::useConfigDir(m_dir.path());
        Prefs::registerDefaults();
        // As the program's first turn of the event loop would: what start-up wrote is in the file.
        Prefs::flush();
    }
    void TearDown() override { Prefs::useConfigDir(m_dir.path() + QStringLiteral("/unused")); }

    QString configDir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace scrivio::test
