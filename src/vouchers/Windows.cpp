#include "vouchers/Windows.h"

#include "ui/WindowFactory.h"
#include "vouchers/VoucherWindow.h"

namespace vouchers {

void registerWindows(ui::Env& env)
{
    for (const VoucherKind& k : voucherKinds()) {
        const VoucherKind* kind = &k;
        env.windows().add(k.className, [kind](ui::Env& e, QWidget* p) { return new VoucherWindow(*kind, e, p); });
    }
}

}  // namespace vouchers
