#pragma once

namespace ui {
class Env;
}

namespace app {

// Registers the windows of every layer with the window factory: what the program opens by class
// name. The program's start-up and the test that opens every menu command call this one list.
void registerAllWindows(ui::Env& env);

}  // namespace app
