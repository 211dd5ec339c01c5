/*
 * Checks that a WorkingGuard sets the Working flag for its scope, to true or to a given value, and
 * restores the earlier one both at the normal end and when an exception leaves it.
 */
#include "dalvo/shell/globals.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace dalvo;

TEST(WorkingGuard, PutsBackTheValueItFoundOnEveryWayOut) {
    for (const bool before : {false, true}) {
        Working = before;
        {
            const WorkingGuard guard;
            EXPECT_TRUE(Working);
        }
        EXPECT_EQ(Working, before);
        try {
            const WorkingGuard guard(false);
            EXPECT_FALSE(Working);
            throw std::runtime_error("posting failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(Working, before);
    }
    Working = false;
}
