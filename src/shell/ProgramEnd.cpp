/*
 * Ends the program through a replaceable hook: a set hook runs instead of stopping the Qt event
 * loop.
 */
#include "shell/ProgramEnd.h"

#include <QCoreApplication>

namespace shell {
namespace {
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}
}  // namespace

void endProgram()
{
    if (hook()) {
        hook()();
        return;
    }
    QCoreApplication::quit();
}

void setEndProgramHook(std::function<void()> h) { hook() = std::move(h); }

}  // namespace shell
