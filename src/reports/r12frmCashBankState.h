#pragma once
#include "reports/ReportFrame.h"

namespace reports {

// The cash and bank statement (caption "Cash Bank Statement"): one cash or bank account's
// opening balance, memo payments and receipts and journal rows, through "12rptState".
class r12frmCashBankState : public ReportFrame {
    Q_OBJECT
public:
    explicit r12frmCashBankState(ui::Env& env, QWidget* parent = nullptr);

protected:
    void fillAccountList() override;
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;
};

}  // namespace reports
