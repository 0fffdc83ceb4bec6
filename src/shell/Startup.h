#pragma once
#include "shell/Windows.h"

#include <QString>

namespace core {
class AppState;
}
namespace ui {
class Env;
}

namespace shell {

// The start routine: fixes the edition (AppTitle and the five edition values) from the edition
// key. Returns false when the key is not in the edition table.
bool startRoutine(core::AppState& state, const QString& editionKey);

// Shows the start window modeless; the event loop takes over after.
void showStartWindow(ui::Env& env);

}  // namespace shell
