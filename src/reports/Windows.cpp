#include "reports/Windows.h"

#include "reports/r01COARep.h"
#include "ui/WindowFactory.h"

namespace reports {

void registerWindows(ui::Env& env)
{
    env.windows().add<r01COARep>(QStringLiteral("r01COARep"));
}

}  // namespace reports
