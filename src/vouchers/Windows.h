#pragma once

namespace ui {
class Env;
}

namespace vouchers {

// Registers the voucher windows, one per row of voucherKinds(), under their class names.
void registerWindows(ui::Env& env);

}  // namespace vouchers
