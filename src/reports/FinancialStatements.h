#pragma once
#include "reports/ReportFrame.h"
#include "reports/StatementCalculator.h"

class QGroupBox;
class QRadioButton;

// The three financial statements on the shared report frame. Preview computes the figures into
// the statement columns of the chart's temporary stand-in, in the report fill that reads the rows
// (ReportFill): the company file's chart is never written, and nothing is deleted or renamed at
// Exit. The rows read get the display columns their definition prints and the window's order
// (the definitions' orderBy names source columns only).
namespace reports {

// What the three windows share: the period of the pickers, the launch with the system's short
// dates, and the display columns.
class FinancialStatementWindow : public ReportFrame {
    Q_OBJECT
public:
    FinancialStatementWindow(ui::Env& env, const QString& windowClass, QWidget* parent);

    // The period of the pickers (the balance sheet's day is both ends) and the cheque box.
    StatementPeriod statementPeriod() const;

protected:
    LaunchValues launchValues() const override;
    // A hidden option button of the window's design, never shown and never read.
    QRadioButton* hiddenOption(QWidget* parent, const char* name, const QString& caption, bool checked = false);
};

// Trial balance (Ctrl+T): the period's debit and credit movements of every account.
class r31frmTrialBal : public FinancialStatementWindow {
    Q_OBJECT
public:
    explicit r31frmTrialBal(ui::Env& env, QWidget* parent = nullptr);
    QRadioButton* optSum;
    QRadioButton* optDet;

protected:
    void fill(db::Connection& db) override;
    void addColumns(RowSet& rows) const override;
};

// Income statement (Ctrl+I), caption "Profit & Loss Statement": the period's gross profit,
// return profit, commissions, revenue and expenses.
class r32frmIncomeGen : public FinancialStatementWindow {
    Q_OBJECT
public:
    explicit r32frmIncomeGen(ui::Env& env, QWidget* parent = nullptr);
    QGroupBox* Frame2;
    QRadioButton* opt1;
    QRadioButton* opt2;
    QRadioButton* optOne;
    QRadioButton* optAllHidden;  // object name "optAll"; the frame's own optAll is not on this window

protected:
    void fill(db::Connection& db) override;
    void addColumns(RowSet& rows) const override;
};

// Balance sheet (Ctrl+B): the balances up to a day, the closing stock valued as the stock report
// values it.
class r33frmBalSheet : public FinancialStatementWindow {
    Q_OBJECT
public:
    explicit r33frmBalSheet(ui::Env& env, QWidget* parent = nullptr);
    QRadioButton* optSum;
    QRadioButton* optDet;
    QRadioButton* optAllHidden;  // object name "optAll"

protected:
    void fill(db::Connection& db) override;
    void addColumns(RowSet& rows) const override;
};

// The balance sheet's fill: the stock of every item as of the period's last day, its purchase
// value total (the stock report's PurValue total) as the closing stock, then the balances.
void fillBalanceSheet(db::Connection& db, const StatementPeriod& period);

// The display columns the statements add to the chart rows they read.
namespace statement_rows {
// Orders the rows of a trial balance by head, then code.
void orderTrialBalance(RowSet& rows);
// Adds Section (REVENUE or EXPENSES) and Shown (expenses positive); revenue first, then by code.
void shapeIncomeStatement(RowSet& rows);
// Adds Section (CASH, BANK, CARD, ASSETS with the closing stock, LIABILITIES) and Shown
// (liabilities positive); in that section order, then by code.
void shapeBalanceSheet(RowSet& rows);
}  // namespace statement_rows

}  // namespace reports
