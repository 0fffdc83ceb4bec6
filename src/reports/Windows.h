#pragma once

namespace ui {
class Env;
}

namespace reports {

// Registers this layer's windows with the window factory.
void registerWindows(ui::Env& env);

}  // namespace reports
