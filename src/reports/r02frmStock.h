#pragma once
#include "reports/ReportFrame.h"

class QRadioButton;

namespace reports {

// The stock report (caption "Stock"): every item's stock as of the "Up to" day, with its
// purchase and sale values ("02rptStockFin") or with re-order warnings ("02rptStockReO").
// Preview computes the stock into the item table's temporary stand-in and reads the items from it
// after the fill (ReportFill), adding PurValue, SaleValue and Warning to each.
class r02frmStock : public ReportFrame {
    Q_OBJECT
public:
    explicit r02frmStock(ui::Env& env, QWidget* parent = nullptr);

    QRadioButton* optSum;
    QRadioButton* optDet;

protected:
    void fill(db::Connection& db) override;
    void addColumns(RowSet& rows) const override;
    LaunchValues launchValues() const override;
};

// Adds PurValue, SaleValue and Warning to item rows that hold tStock, npp, nSalePrice and
// nReOrLabel (the shared stock value); raises the amount notice when a figure passes the limit.
void addStockValueColumns(RowSet& rows);

}  // namespace reports
