#pragma once
#include "reports/ReportFrame.h"

namespace reports {

// The ledger book details (caption "Ledger Book(DETAILS)"): one party's ledger at item-line
// level (memo and return lines, payments, discounts, VAT, journal rows) after an optional
// opening row, through "22rptLedgerDet". The account is picked from the active customers,
// suppliers and customer-and-suppliers.
class r22frmLedgerDet : public ReportFrame {
    Q_OBJECT
public:
    explicit r22frmLedgerDet(ui::Env& env, QWidget* parent = nullptr);

protected:
    void fillAccountList() override;
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;
};

}  // namespace reports
