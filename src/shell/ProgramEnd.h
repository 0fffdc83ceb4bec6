#pragma once
#include <functional>

namespace shell {

// Ends the program the normal way: the event loop stops, main() returns and everything it
// owns (the open company's connection included) is released in order.
void endProgram();

// Tests replace the ending with a hook of their own; an empty hook restores the real one.
void setEndProgramHook(std::function<void()> hook);

}  // namespace shell
