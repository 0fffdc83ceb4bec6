// The tests' own deadline (tests/support/Deadline.h): work that runs past it ends the test program
// as failed, naming the test and the work, and never as a success.
#include "Deadline.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

TEST(Deadline, WorkThatRunsPastItFailsTheTestProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const testing_support::Deadline deadline("the endless work", 1);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::exit(EXIT_SUCCESS);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "FAILED Deadline.WorkThatRunsPastItFailsTheTestProgram: the endless work did not finish within 1 seconds");
}
