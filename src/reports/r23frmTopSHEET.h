#pragma once
#include "reports/ReportFrame.h"

class QDateEdit;
class QLabel;

namespace reports {

// The top sheet (caption "TOP Sheet"): one line of sales, purchases, sale discount, collections,
// expenses and supplier payments per day, by default of one month, through "23rptTopSHEET".
// Picking a month in DTMONTH sets From and To to its first and last day; both stay editable and
// Preview covers exactly From to To.
class r23frmTopSHEET : public ReportFrame {
    Q_OBJECT
public:
    explicit r23frmTopSHEET(ui::Env& env, QWidget* parent = nullptr);

    QLabel* Label1;
    QDateEdit* DTMONTH;

    // The month pick: From and To set to the first and last day of DTMONTH's month.
    void monthPicked();

protected:
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;
};

}  // namespace reports
