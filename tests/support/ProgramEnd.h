#pragma once
#include <string>
#include <vector>

namespace testing_support {

// How a test program ends alone (the test main): when its tests have run and the application
// object is gone, every thread it or Qt started has left the process, but for the threads Qt keeps
// for the process's life. Those are named here, one of each name: Qt's D-Bus connection thread
// ("QDBusConnection"), which Qt starts where it meets a desktop's session (a real display, such as
// QT_QPA_PLATFORM=xcb under xvfb-run) and ends only as the process exits.

// The threads of this process other than the calling one that must have ended, as the system
// lists them: "name (id)". One thread of each of Qt's lifelong names is not listed; a second one
// of such a name is. Empty also where the system does not list threads (no /proc).
std::vector<std::string> threadsLeft();

// Waits a few seconds until threadsLeft() is empty (Qt's detached threads may take a moment to
// leave after they were waited for); false, after printing the threads still there, when some
// remain.
bool endsAlone();

// From the call on, the process's exit waits (a few seconds at most) until Qt's lifelong threads,
// which Qt ends as it exits, have left the process, before the exit work registered earlier (the
// sanitizer's leak check, which stops every thread, must never meet one that is still ending).
void awaitQtThreadsAtExit();

}  // namespace testing_support
