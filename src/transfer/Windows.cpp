/*
 * Registers the b08FromTo window class with the program's window list under that same name.
 */
#include "transfer/Windows.h"

#include "transfer/FromToWindow.h"
#include "ui/WindowFactory.h"

namespace transfer {

void registerWindows(ui::Env& env) { env.windows().add<b08FromTo>(QStringLiteral("b08FromTo")); }

}  // namespace transfer
