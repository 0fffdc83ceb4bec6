#include "shell/Startup.h"

#include "core/AppState.h"
#include "core/Edition.h"
#include "shell/AboutWindow.h"
#include "shell/BackupWindow.h"
#include "shell/CompanyDetailsWindow.h"
#include "shell/LabelMenuWindow.h"
#include "shell/LoginWindow.h"
#include "shell/NewCompanyWindow.h"
#include "shell/OpenCompanyWindow.h"
#include "shell/StartWindow.h"
#include "shell/UserSettingsWindow.h"
#include "ui/WindowFactory.h"

#include <QDialog>

namespace shell {

bool startRoutine(core::AppState& state, const QString& editionKey)
{
    return core::applyEdition(state, editionKey);
}

void registerWindows(ui::Env& env)
{
    env.windows().add(QStringLiteral("a00frmsplash"), [](ui::Env& e, QWidget* p) { return new a00frmsplash(e, p); });
    env.windows().add(QStringLiteral("a02frmOpenCompany"),
                      [](ui::Env& e, QWidget* p) { return new a02frmOpenCompany(e, p); });
    env.windows().add(QStringLiteral("a01frmNewCompany"),
                      [](ui::Env& e, QWidget* p) { return new a01frmNewCompany(e, p); });
    env.windows().add(QStringLiteral("a00MDIPviewNew"), [](ui::Env& e, QWidget* p) { return new a00MDIPviewNew(e, p); });
    env.windows().add(QStringLiteral("a03frmGate"), [](ui::Env& e, QWidget* p) { return new a03frmGate(e, p); });
    env.windows().add(QStringLiteral("b00frmInformation"), [](ui::Env& e, QWidget* p) { return new b00frmInformation(e, p); });
    env.windows().add(QStringLiteral("a04frmGetPass"), [](ui::Env& e, QWidget* p) { return new a04frmGetPass(e, p); });
    env.windows().add(QStringLiteral("a03Backup"), [](ui::Env& e, QWidget* p) { return new a03Backup(e, p); });
    env.windows().add(QStringLiteral("a05frmAbout"), [](ui::Env& e, QWidget* p) { return new a05frmAbout(e, p); });
}

void showStartWindow(ui::Env& env)
{
    // A top-level window of its own: it keeps the program running until Start or Exit.
    QDialog* splash = env.showModeless(QStringLiteral("a00frmsplash"));
    splash->raise();
    splash->activateWindow();
}

}  // namespace shell
