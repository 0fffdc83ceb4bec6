#include "reports/Windows.h"

#include "reports/r01COARep.h"
#include "ui/WindowFactory.h"

namespace reports {

void registerWindows(ui::Env& env)
{
    env.windows().add(QStringLiteral("r01COARep"), [](ui::Env& e, QWidget* parent) { return new r01COARep(e, parent); });
}

}  // namespace reports
