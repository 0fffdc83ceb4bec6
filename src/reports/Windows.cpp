#include "reports/Windows.h"

#include "ui/WindowFactory.h"

namespace reports {

void registerWindows(ui::Env&)
{
}

}  // namespace reports
