/*
 * Decides whether a test program ends with no threads but its own by listing the process's other
 * threads from /proc/self/task with their names. threadsLeft() drops the first thread of each of
 * Qt's lifelong names and lists the rest; endsAlone() polls it for up to ten seconds and prints
 * what remains. awaitQtThreadsAtExit() registers a wait of the same length for the lifelong
 * threads themselves.
 */
#include "ProgramEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace testing_support {

namespace {

// The names (as the system keeps them, at most 15 characters) of the threads Qt keeps until the
// process exits.
constexpr std::string_view QtLifelongThreads[] = {"QDBusConnection"};

struct Thread {
    std::string name;
    std::string id;
};

// The threads of this process other than the calling one.
std::vector<Thread> otherThreads()
{
    std::vector<Thread> threads;
    // The kernel thread id names the calling thread's directory under /proc/self/task, so the two
    // are compared as text.
    const std::string self = std::to_string(gettid());
    std::error_code error;
    // The error_code overload throws nothing: without /proc the loop never runs and the list comes
    // back empty.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        Thread thread{{}, task.path().filename().string()};
        if (thread.id == self) continue;
        // getline drops the newline that ends comm; an unreadable comm leaves the name empty,
        // shown as "?" below.
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        threads.push_back(thread);
    }
    return threads;
}

bool isQtLifelong(const std::string& name)
{
    return std::find(std::begin(QtLifelongThreads), std::end(QtLifelongThreads), name) != std::end(QtLifelongThreads);
}

// Waits until no thread of Qt's lifelong names is left, a few seconds at most.
void awaitQtThreads()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto anyLeft = [] {
        const auto threads = otherThreads();
        return std::any_of(threads.begin(), threads.end(), [](const Thread& t) { return isQtLifelong(t.name); });
    };
    while (anyLeft() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

std::vector<std::string> threadsLeft()
{
    std::vector<std::string> left;
    std::vector<std::string> lifelongSeen;
    for (const Thread& thread : otherThreads()) {
        // Only the first thread of each lifelong name is spared: with two "QDBusConnection"
        // threads, the second is listed.
        if (isQtLifelong(thread.name) && std::find(lifelongSeen.begin(), lifelongSeen.end(), thread.name) == lifelongSeen.end()) {
            lifelongSeen.push_back(thread.name);
            continue;
        }
        left.push_back((thread.name.empty() ? std::string("?") : thread.name) + " (" + thread.id + ")");
    }
    return left;
}

bool endsAlone()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> left = threadsLeft();
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        left = threadsLeft();
    }
    if (left.empty()) return true;
    std::string names;
    for (const auto& thread : left) names += (names.empty() ? "" : ", ") + thread;
    std::fprintf(stderr,
                 "FAILED: %zu thread(s) still running as the test program ends: %s. Every test ends the threads "
                 "it starts, and whatever the tests leave of the program ends its own (a window and its "
                 "file-system model deleted, work given to a thread pool waited for).\n",
                 left.size(), names.c_str());
    std::fflush(stderr);
    return false;
}

// atexit handlers run in reverse order of registration, so this wait runs before every handler
// registered earlier and after any registered later.
void awaitQtThreadsAtExit() { std::atexit(awaitQtThreads); }

}  // namespace testing_support
