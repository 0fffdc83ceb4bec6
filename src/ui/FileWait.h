#pragma once

namespace ui {

class Env;

// What the windows show while the program waits for the company file (db::Connection's wait
// hooks): the wait cursor at once, and after a second an application-modal window "Waiting for
// another user's work on the company file…" with a moving bar and Cancel. Cancel, Esc or the
// close box give the wait up: the work raises core::Cancelled and writes nothing, and the window
// that started it keeps what the user entered. Waits of other threads than the program's own
// (none in the program) show nothing.
class FileWait {
public:
    static constexpr const char* WindowName = "fileWait";
    static constexpr const char* Text = "Waiting for another user's work on the company file\u2026";
    static constexpr int ShowAfterMs = 1000;

    // Sets the connection's hooks; the window, when it shows, is announced to `env`'s onShow.
    static void install(Env* env);
    // Forgets `env` (it is going); the hooks stay.
    static void forget(Env* env);
};

}  // namespace ui
