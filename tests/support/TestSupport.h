#pragma once

#include "core/settings/Prefs.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace scrivio::test {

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
