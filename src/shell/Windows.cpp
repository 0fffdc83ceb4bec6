/*
 * Registers each shell window class with the environment's window factory under a name spelt as
 * the class, so other windows can open it by that name.
 */
#include "shell/Windows.h"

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

namespace shell {

void registerWindows(ui::Env& env)
{
    // Each name is the string other windows pass to open a window, as the user settings window's
    // Exit passes a03frmGate, so it must stay spelt as here.
    auto& w = env.windows();
    w.add<a00frmsplash>(QStringLiteral("a00frmsplash"));
    w.add<a02frmOpenCompany>(QStringLiteral("a02frmOpenCompany"));
    w.add<a01frmNewCompany>(QStringLiteral("a01frmNewCompany"));
    w.add<a00MDIPviewNew>(QStringLiteral("a00MDIPviewNew"));
    w.add<a03frmGate>(QStringLiteral("a03frmGate"));
    w.add<b00frmInformation>(QStringLiteral("b00frmInformation"));
    w.add<a04frmGetPass>(QStringLiteral("a04frmGetPass"));
    w.add<a03Backup>(QStringLiteral("a03Backup"));
    w.add<a05frmAbout>(QStringLiteral("a05frmAbout"));
}

}  // namespace shell
