/*
 * Builds, once, the table of ReportFrameRow entries that configure every window sharing the report
 * frame. Each entry holds the window class, captions, timer, report files, the tables its fill
 * writes, which frame controls exist, and its Enter chain. Helper lambdas set the options each
 * family of windows shares before appending. reportFrameRow finds a window's entry by class name
 * and throws for an unknown one.
 */
#include "reports/ReportFrameRows.h"

#include "core/Error.h"

namespace reports {

namespace {

using Row = ReportFrameRow;
using P = Row::Pickers;
using O = Row::Opening;
using A = Row::AccountBox;

// Keeps the order of the pairs, which is the order finishLoad wires the Enter moves in.
std::vector<std::pair<QString, QString>> chain(std::initializer_list<std::pair<const char*, const char*>> links)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [from, to] : links) out.emplace_back(QLatin1String(from), QLatin1String(to));
    return out;
}

// The chain of the windows with an account box and both period options.
const auto accountChain = chain({{"optWOB", "cboAccCodeFirst"},
                                 {"optWoOB", "cboAccCodeFirst"},
                                 {"cboAccCodeFirst", "optAll"},
                                 {"optAll", "CmdPrev"},
                                 {"optRange", "fromDate"},
                                 {"fromDate", "ToDate"},
                                 {"ToDate", "CmdPrev"},
                                 {"chkCheque", "CmdPrev"}});

// A row with what every window names: its class, caption, title, timer, report files and the
// tables its fill writes.
Row row(const char* windowClass, const char* caption, const char* title, int timerMs, std::initializer_list<const char*> files,
        std::initializer_list<const char*> writes = {})
{
    // Every field not set here keeps the default that ReportFrameRow gives it.
    Row r;
    for (const char* t : writes) r.writes.append(QLatin1String(t));
    r.windowClass = QLatin1String(windowClass);
    r.caption = QLatin1String(caption);
    r.title = QLatin1String(title);
    r.timerMs = timerMs;
    for (const char* f : files) r.reportFiles.append(QLatin1String(f));
    return r;
}

std::vector<Row> makeRows()
{
    std::vector<Row> rows;

    // Cash and ledger reports: both period options and the cheque box.
    const auto cash = [&](Row r, O opening, A account, std::vector<std::pair<QString, QString>> enter) {
        // The cash and ledger windows all get the period options and the cheque box, with the
        // opening and account settings each passes.
        r.periodOptions = true;
        r.opening = opening;
        r.chequeBox = true;
        r.accountBox = account;
        r.enterChain = std::move(enter);
        rows.push_back(std::move(r));
    };
    // The opening frame is built hidden with "Excluded" checked, so this chain leaves out the
    // opening options.
    cash(row("r11frmdailyTransaction", "Transaction Report", "Transaction Report", 1000, {"11rptDailyTransaction"},
             {"tbl01Transaction"}),
         O::HiddenExcluded, A::None,
         chain({{"optAll", "CmdPrev"},
                {"optRange", "fromDate"},
                {"fromDate", "ToDate"},
                {"ToDate", "CmdPrev"},
                {"chkCheque", "CmdPrev"}}));
    cash(row("r12frmCashBankState", "Cash Bank Statement", "Cash-Bank Statement", 1000, {"12rptState"}, {"tbl02Statement"}),
         O::ShownIncluded, A::List, accountChain);
    // A copy, so accountChain stays unchanged for the other windows. chkPro is not a frame
    // control; finishLoad finds it among the window's own children.
    auto ledger = accountChain;
    ledger.emplace_back(QStringLiteral("chkPro"), QStringLiteral("CmdPrev"));
    // Two report files and a 500 ms timer.
    cash(row("r21frmLedger", "Ledger Book (SUMMARY)", "Ledger Summary", 500, {"21RPTLEDGER", "21RPTLEDGERPro"}, {"tbl03LedgerS"}),
         O::ShownIncluded, A::TypedCombo, ledger);

    // Financial statements and inventory reports.
    {
        // No option's click runs when the ledger details open, so both pickers start enabled.
        Row r = row("r22frmLedgerDet", "Ledger Book(DETAILS)", "Ledger Detail", 500, {"22rptLedgerDet"}, {"tbl04LedgerD"});
        r.pickersEnabledAtOpen = true;
        cash(std::move(r), O::ShownIncluded, A::List, accountChain);
    }
    {
        Row r = row("r23frmTopSHEET", "TOP Sheet", "TOP Sheet", 500, {"23rptTopSHEET"}, {"tblBalSheet"});
        // No period options here, and DTMONTH is one of the window's own controls.
        r.pickers = P::MonthRange;
        r.enterChain = chain({{"DTMONTH", "CmdPrev"}, {"fromDate", "CmdPrev"}, {"ToDate", "CmdPrev"}});
        rows.push_back(std::move(r));
    }
    const auto statement = [&](Row r, P pickers) {
        r.pickers = pickers;
        r.chequeBox = true;
        // UpTo creates only fromDate, so that chain goes straight from fromDate to Preview.
        r.enterChain = pickers == P::UpTo ? chain({{"fromDate", "CmdPrev"}, {"chkCheque", "CmdPrev"}})
                                          : chain({{"fromDate", "ToDate"}, {"ToDate", "CmdPrev"}, {"chkCheque", "CmdPrev"}});
        // These windows fill without the hourglass.
        r.hourglass = false;
        rows.push_back(std::move(r));
    };
    // The statements compute the chart's work columns; the balance sheet the items' stock too.
    statement(row("r31frmTrialBal", "Trial Balance", "Trial Balance", 500, {"31rptTrialBalFinal"}, {"tblChartOfAccount"}),
              P::Range);
    statement(
        row("r32frmIncomeGen", "Profit & Loss Statement", "Income Statement", 1000, {"32rptIncomGen"}, {"tblChartOfAccount"}),
        P::Range);
    // Writes two tables and waits 3000 ms before launching.
    statement(
        row("r33frmBalSheet", "Balance Sheet", "Balance Sheet", 3000, {"33rptBalSheetFinal"}, {"tblChartOfAccount", "2tblItem"}),
        P::UpTo);
    {
        Row r = row("r02frmStock", "Stock", "Stock Report", 3000, {"02rptStockFin", "02rptStockReO"}, {"2tblItem"});
        r.pickers = P::UpTo;
        r.enterChain = chain({{"optDet", "fromDate"}, {"optSum", "fromDate"}, {"fromDate", "CmdPrev"}});
        rows.push_back(std::move(r));
    }
    {
        Row r =
            row("r03frmItemLedger", "Item History Report", "Item History Report", 3000, {"03rptItemLedger"}, {"tbl00ItemLedger"});
        // Till creates only the ToDate picker; cboItem is one of the window's own controls.
        r.pickers = P::Till;
        r.enterChain = chain({{"ToDate", "cboItem"}, {"cboItem", "cboAccCodeFirst"}, {"cboAccCodeFirst", "CmdPrev"}});
        rows.push_back(std::move(r));
    }
    // The sales and purchase reports: their buttons in Frame2 and a preview title of their own.
    const auto trading = [&](Row r, std::vector<std::pair<QString, QString>> enter) {
        r.buttonFrame = QStringLiteral("Frame2");
        r.enterChain = std::move(enter);
        // Becomes CrystalReport1.WindowTitle in the frame's constructor.
        r.storedTitle = r.title;
        rows.push_back(std::move(r));
    };
    trading(
        row("r06frmIWSRS", "Sales Report", "Summary Sales Report", 500, {"05rptSummSaleAmo", "05rptSummSaleQnt"}, {"2tblItem"}),
        chain({{"fromDate", "ToDate"}, {"ToDate", "optAmount"}, {"optAmount", "CmdPrev"}, {"optQuantity", "CmdPrev"}}));
    const auto detail =
        chain({{"optSupplier", "fromDate"}, {"optItem", "fromDate"}, {"fromDate", "ToDate"}, {"ToDate", "CmdPrev"}});
    // A zero timer makes Preview fill and launch at once. With no written tables, runFill takes
    // its report-reader path.
    trading(row("r04frmPurRep", "Purchase Report", "Details Purchase Report", 0, {"04rptPurReportSup", "04rptPurReportItem"}),
            detail);
    trading(
        row("r05frmSaleRep", "Details Sales Report", "Details Sales Report", 0, {"05rptSaleReportCust", "05rptSaleReportItem"}),
        detail);
    {
        // The period's sale discount, read with the report's rows.
        Row r = row("r07frmProfit", "Gross Profit Report", "Gross Profit Report", 0, {"07rptProfit"});
        // With no written tables, this flag alone sends runFill down the fillWithProgress path and
        // passes it the launch selection.
        r.fillReads = true;
        trading(std::move(r), detail);
    }
    return rows;
}

}  // namespace

const std::vector<ReportFrameRow>& reportFrameRows()
{
    // Built on the first call only. The windows keep references into it (row_), and the static's
    // lifetime covers them.
    static const std::vector<ReportFrameRow> rows = makeRows();
    return rows;
}

const ReportFrameRow& reportFrameRow(const QString& windowClass)
{
    // Linear search; the first entry whose class matches is returned.
    for (const ReportFrameRow& r : reportFrameRows())
        if (r.windowClass == windowClass) return r;
    throw core::Error(QStringLiteral("\"%1\" is no report window of the shared frame.").arg(windowClass));
}

}  // namespace reports
