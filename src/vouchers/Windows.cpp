/*
 * Registers a VoucherWindow factory for each voucher kind under that kind's class name, then two
 * more window types under fixed names.
 */
#include "vouchers/Windows.h"

#include "ui/WindowFactory.h"
#include "vouchers/ChequeClearingWindow.h"
#include "vouchers/PostingLockWindow.h"
#include "vouchers/VoucherWindow.h"

namespace vouchers {

void registerWindows(ui::Env& env)
{
    for (const VoucherKind& k : voucherKinds()) {
        // The window keeps its kind by reference, so this row of voucherKinds() must outlive every
        // window built from it.
        const VoucherKind* kind = &k;
        env.windows().add(k.className, [kind](ui::Env& e, QWidget* p) { return new VoucherWindow(*kind, e, p); });
    }
    env.windows().add<D08frmPreChe>(QStringLiteral("D08frmPreChe"));
    env.windows().add<D09Post>(QStringLiteral("D09Post"));
}

}  // namespace vouchers
