#include "shell/Startup.h"

#include "core/AppState.h"
#include "core/Edition.h"
#include "ui/WindowFactory.h"

namespace shell {

bool startRoutine(core::AppState& state, const QString& editionKey)
{
    return core::applyEdition(state, editionKey);
}

void registerWindows(ui::Env&)
{
}

void showStartWindow(ui::Env& env)
{
    env.showModeless(QStringLiteral("a00frmsplash"), nullptr, env.state().AppTitle());
}

}  // namespace shell
