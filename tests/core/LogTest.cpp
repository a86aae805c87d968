/*
 * Checks that Log::info copies messages to standard output only while QUELVIX_STDOUT is set. Each
 * line carries the "[Quelvix] " prefix, and non-ASCII text is kept as it is.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

TEST(LogTest, MirrorsToStandardOutputOnlyWhenAsked)
{
    qunsetenv("QUELVIX_STDOUT");
    testing::internal::CaptureStdout();
    Log::info(QStringLiteral("quiet"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Setting the variable to an empty value still counts as asking for output.
    qputenv("QUELVIX_STDOUT", "");
    testing::internal::CaptureStdout();
    Log::info(QStringLiteral("hotkeys failed: [zoom]"));
    Log::info(QStringLiteral("ünïcode ✓"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Quelvix] hotkeys failed: [zoom]\n[Quelvix] ünïcode ✓\n");
    // Unsetting it again keeps later tests quiet.
    qunsetenv("QUELVIX_STDOUT");
}

} // namespace
} // namespace scrivio
