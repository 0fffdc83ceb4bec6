#include "shell/Startup.h"

#include "core/AppState.h"
#include "core/Edition.h"
#include "shell/LabelMenuWindow.h"
#include "shell/StartWindow.h"
#include "ui/WindowFactory.h"

#include <QDialog>

namespace shell {

bool startRoutine(core::AppState& state, const QString& editionKey) { return core::applyEdition(state, editionKey); }

void showStartWindow(ui::Env& env)
{
    // A top-level window of its own: it keeps the program running until Start or Exit.
    QDialog* splash = env.showModeless(QStringLiteral("a00frmsplash"));
    splash->raise();
    splash->activateWindow();
}

}  // namespace shell
