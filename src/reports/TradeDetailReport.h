#pragma once
#include "core/Money.h"
#include "reports/ReportFrame.h"

class QRadioButton;

namespace reports {

// The detail purchase and sale reports and the gross profit report: one window that hands a
// period to its report, launching at once; the three differ only as this table says.
struct TradeDetailKind {
    QString windowClass;
    QString partyCaption;         // optSupplier's caption
    bool options;                 // optSupplier / optItem shown and read
    QString partyFile, itemFile;  // report files (itemFile empty: one file)
    QString selectionTable;       // the table named in the date selection
    bool discount;                // passes the period's sale discount as numDIS
};
const TradeDetailKind& tradeDetailKind(const QString& windowClass);

class TradeDetailReport : public ReportFrame {
    Q_OBJECT
public:
    TradeDetailReport(ui::Env& env, const QString& windowClass, QWidget* parent = nullptr);

    QRadioButton* optSupplier;
    QRadioButton* optItem;

protected:
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;

private:
    const TradeDetailKind& kind_;
    core::Money discount_;
};

// "Details Purchase Report": supplier-wise or item-wise purchase lines of the period.
class r04frmPurRep : public TradeDetailReport {
    Q_OBJECT
public:
    explicit r04frmPurRep(ui::Env& env, QWidget* parent = nullptr)
        : TradeDetailReport(env, QStringLiteral("r04frmPurRep"), parent)
    {}
};

// "Details Sales Report": customer-wise or item-wise sale lines of the period.
class r05frmSaleRep : public TradeDetailReport {
    Q_OBJECT
public:
    explicit r05frmSaleRep(ui::Env& env, QWidget* parent = nullptr)
        : TradeDetailReport(env, QStringLiteral("r05frmSaleRep"), parent)
    {}
};

// "Gross Profit Report": the period's sale lines with their profit, less the memos' discount.
class r07frmProfit : public TradeDetailReport {
    Q_OBJECT
public:
    explicit r07frmProfit(ui::Env& env, QWidget* parent = nullptr)
        : TradeDetailReport(env, QStringLiteral("r07frmProfit"), parent)
    {}
};

}  // namespace reports
