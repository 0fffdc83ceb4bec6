#pragma once

namespace ui {
class Env;
}

namespace trade {

// Registers this layer's windows with the window factory.
void registerWindows(ui::Env& env);

}  // namespace trade
