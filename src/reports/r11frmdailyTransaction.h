#pragma once
#include "reports/ReportFrame.h"

namespace reports {

// The transaction report (caption "Transaction Report"): every movement of money through the
// cash, bank and card accounts, through "11rptDailyTransaction".
class r11frmdailyTransaction : public ReportFrame {
    Q_OBJECT
public:
    explicit r11frmdailyTransaction(ui::Env& env, QWidget* parent = nullptr);

protected:
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;
};

}  // namespace reports
