#include "app/AllWindows.h"
#include "core/AppState.h"
#include "core/ApplicationEnd.h"
#include "core/Edition.h"
#include "core/Settings.h"
#include "shell/DataFolder.h"
#include "shell/Startup.h"
#include "ui/InputRules.h"
#include "ui/QtMessageService.h"
#include "ui/Theme.h"
#include "ui/WindowFactory.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvana"));
    QApplication::setApplicationName(QStringLiteral("korvana"));
    // Before any window is made: every window shares the style and the input rules.
    ui::useProgramStyle(app);
    ui::installInputRules(app);

    QCommandLineParser args;
    args.addHelpOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("The data folder (company files, dt/)."),
                               QStringLiteral("folder"));
    args.addOption(dataDir);
    args.process(app);

    core::Settings settings = core::Settings::load();
    if (args.isSet(dataDir)) settings.DataDir = args.value(dataDir);

    ui::QtMessageService messages;
    core::AppState state(settings, messages);
    shell::startRoutine(state, core::compiledEditionKey());
    // The data folder: created and filled on first start, refreshed after an update. A failure
    // is reported and the program starts anyway.
    try {
        shell::prepareDataFolder(state);
    } catch (const std::exception& e) {
        messages.errorNotice(e);
    }

    ui::Env env(state);
    app::registerAllWindows(env);
    shell::showStartWindow(env);
    const int result = app.exec();
    core::endApplicationWork();
    return result;
}
