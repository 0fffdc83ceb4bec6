#pragma once
#include "reports/ReportFrame.h"

class QGroupBox;
class QRadioButton;

namespace reports {

// The summary sale report (caption "Sales Report"; its menu item stays hidden): each item's
// quantity and amount sold and returned in the period, highest first by amount
// ("05rptSummSaleAmo") or by quantity ("05rptSummSaleQnt"). Preview computes the four summary
// columns into the item table's temporary stand-in and reads the items from it after the fill
// (ReportFill), adding the net figures.
class r06frmIWSRS : public ReportFrame {
    Q_OBJECT
public:
    explicit r06frmIWSRS(ui::Env& env, QWidget* parent = nullptr);

    QGroupBox* Frame3;
    QRadioButton* optAmount;
    QRadioButton* optQuantity;

protected:
    void fill(db::Connection& db) override;
    void addColumns(RowSet& rows) const override;
    LaunchValues launchValues() const override;
};

// Adds NetQny (nsQny - npQny) and NetTot (nsTot - npTot) to item rows; raises the amount notice
// when a summary figure or a net passes the limit.
void addNetSaleColumns(RowSet& rows);

}  // namespace reports
