#include "transfer/Windows.h"

#include "transfer/FromToWindow.h"
#include "ui/WindowFactory.h"

namespace transfer {

void registerWindows(ui::Env& env)
{
    env.windows().add(QStringLiteral("b08FromTo"), [](ui::Env& e, QWidget* parent) { return new b08FromTo(e, parent); });
}

}  // namespace transfer
