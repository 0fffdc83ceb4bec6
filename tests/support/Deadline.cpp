/*
 * Each guard starts a watcher thread that waits on a condition variable for the given seconds; the
 * destructor sets done_ under the lock, wakes the thread and joins it.
 */
#include "Deadline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace testing_support {

Deadline::Deadline(const char* what, int seconds)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("(no test)");
    watch_ = std::thread([this, name, what = std::string(what), seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers spurious wakeups; if the wait times out with done_ still false, the
        // thread prints the test's name and ends the process through _Exit, with no destructors
        // run.
        if (over_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
        std::fprintf(stderr, "FAILED %s: %s did not finish within %d seconds\n", name.c_str(), what.c_str(), seconds);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    });
}

Deadline::~Deadline()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    over_.notify_all();
    watch_.join();
}

}  // namespace testing_support
