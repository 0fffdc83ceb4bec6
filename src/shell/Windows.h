#pragma once

namespace ui {
class Env;
}

namespace shell {

// Registers this layer's windows with the window factory.
void registerWindows(ui::Env& env);

}  // namespace shell
