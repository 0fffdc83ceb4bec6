// The end of a test program (tests/support/ProgramEnd.h): the thread Qt keeps for the process's
// life is not counted among the threads the program must have ended, and every other thread is.
// Qt starts its D-Bus connection thread where it meets a desktop's session; this test starts it
// by naming a connection, so that the usual run (offscreen) meets it too. The same end on a real
// display, which starts it of itself:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/tests/ui/test_ui_screen_fit
// and with QT_SCALE_FACTOR=1.25 beside QT_QPA_PLATFORM for a screen at 125 %.
#include "ProgramEnd.h"

#include <QDBusConnection>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// How many threads of the list have this name ("name (id)").
long countNamed(const std::vector<std::string>& threads, const std::string& name)
{
    return std::count_if(threads.begin(), threads.end(), [&name](const std::string& t) { return t.starts_with(name + " ("); });
}

// Whether a thread of this process has this name.
bool threadRuns(const std::string& name)
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == name) return true;
    }
    return false;
}

}  // namespace

TEST(ProgramEnd, QtsLifelongDBusThreadIsNotCountedAndEveryOtherThreadIs)
{
    const std::string qtThread = "QDBusConnection";
    EXPECT_FALSE(QDBusConnection(QStringLiteral("korvana-test-none")).isConnected());
    // Qt names its thread once it runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!threadRuns(qtThread) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(threadRuns(qtThread));
    EXPECT_EQ(countNamed(testing_support::threadsLeft(), qtThread), 0);

    // Threads of the program's own are counted, one of Qt's thread's name too.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool release = false;
    const auto work = [&](const char* name) {
        pthread_setname_np(pthread_self(), name);
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    std::thread lookalike(work, qtThread.c_str());
    std::thread worker(work, "korvana-worker");
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started == 2; });
    }
    const auto left = testing_support::threadsLeft();
    EXPECT_EQ(countNamed(left, qtThread), 1);
    EXPECT_EQ(countNamed(left, "korvana-worker"), 1);
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    lookalike.join();
    worker.join();
}
