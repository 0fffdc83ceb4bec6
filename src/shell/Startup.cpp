#include "shell/Startup.h"

#include "core/AppState.h"
#include "core/Edition.h"
#include "shell/NewCompanyWindow.h"
#include "ui/WindowFactory.h"

namespace shell {

bool startRoutine(core::AppState& state, const QString& editionKey)
{
    return core::applyEdition(state, editionKey);
}

void registerWindows(ui::Env& env)
{
    env.windows().add(QStringLiteral("a01frmNewCompany"),
                      [](ui::Env& e, QWidget* p) { return new a01frmNewCompany(e, p); });
}

void showStartWindow(ui::Env& env)
{
    env.showModeless(QStringLiteral("a00frmsplash"), nullptr, env.state().AppTitle());
}

}  // namespace shell
