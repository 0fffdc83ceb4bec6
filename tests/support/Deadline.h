#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testing_support {

// A deadline of a test's own for work that must not hang (a report's launch, a stored hash's
// check): when the guard is still alive after `seconds`, the test program ends at once, failing,
// and names what did not finish, instead of hanging until the limit of the whole test program.
class Deadline {
public:
    static constexpr int DefaultSeconds = 30;
    explicit Deadline(const char* what, int seconds = DefaultSeconds);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
    std::thread watch_;
};

}  // namespace testing_support
