// The limit of open files at start: raised from a low soft limit to the hard one, and
// given back as it was for the programs started.
#include "files/OpenFileLimit.h"

#include "core/LoweredOpenFileLimit.h"

#include <gtest/gtest.h>

namespace {

rlimit Now()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit;
}

TEST(OpenFileLimit, RaisedToTheHardLimitAndRestoredForChildren)
{
    const LoweredOpenFileLimit low(256);
    ASSERT_TRUE(low.lowered());
    ASSERT_GT(low.hard(), 256u) << "the hard limit leaves nothing to raise";

    EXPECT_TRUE(RaiseOpenFileLimit());
    EXPECT_EQ(Now().rlim_cur, low.hard());
    EXPECT_EQ(Now().rlim_max, low.hard());
    // Raised already, it stays.
    EXPECT_TRUE(RaiseOpenFileLimit());
    EXPECT_EQ(Now().rlim_cur, low.hard());

    RestoreOpenFileLimit();
    EXPECT_EQ(Now().rlim_cur, 256u);
    EXPECT_EQ(Now().rlim_max, low.hard());
}

} // namespace
