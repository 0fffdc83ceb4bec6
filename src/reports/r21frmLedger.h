#pragma once
#include "db/Connection.h"
#include "reports/ReportFrame.h"

class QCheckBox;

namespace reports {

// The account a ledger box names: a picked item, "Name, CODE" typed, or a code typed alone.
struct LedgerAccount {
    QString code;
    QString name;
};
// The code is the picked item's, else the text after the last ", ", else the trimmed text; the
// name is the chart's, else the text before ", ", else the code itself.
LedgerAccount ledgerAccountOf(db::Connection& db, const QString& text, const QString& pickedText, const QString& pickedCode);

// The ledger book summary (caption "Ledger Book (SUMMARY)"): one account's memos, payments,
// returns and journal rows with its opening balance, through "21RPTLEDGER" (project-wise
// "21RPTLEDGERPro" when the hidden "Project Wise" box is ticked).
class r21frmLedger : public ReportFrame {
    Q_OBJECT
public:
    explicit r21frmLedger(ui::Env& env, QWidget* parent = nullptr);

    QCheckBox* chkPro;

    // The account the box names now, its name read through `db` (the company connection when
    // none is given).
    LedgerAccount account(db::Connection* db = nullptr) const;

protected:
    void fillAccountList() override;
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;
};

}  // namespace reports
