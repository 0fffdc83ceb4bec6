#include "accounts/Windows.h"

#include "ui/WindowFactory.h"

namespace accounts {

void registerWindows(ui::Env&)
{
}

}  // namespace accounts
