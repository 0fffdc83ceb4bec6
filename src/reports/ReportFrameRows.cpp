#include "reports/ReportFrameRows.h"

#include "core/Error.h"

namespace reports {

namespace {

using Row = ReportFrameRow;
using P = Row::Pickers;
using O = Row::Opening;
using A = Row::AccountBox;
using F = Row::Fill;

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

std::vector<Row> makeRows()
{
    std::vector<Row> rows;
    const auto add = [&](Row r) { rows.push_back(std::move(r)); };

    // Cash and ledger reports.
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r11frmdailyTransaction");
        r.caption = QStringLiteral("Transaction Report");
        r.title = QStringLiteral("Transaction Report");
        r.periodOptions = true;
        r.opening = O::HiddenExcluded;
        r.chequeBox = true;
        r.enterChain = chain({{"optAll", "CmdPrev"},
                              {"optRange", "fromDate"},
                              {"fromDate", "ToDate"},
                              {"ToDate", "CmdPrev"},
                              {"chkCheque", "CmdPrev"}});
        r.timerMs = 1000;
        r.reportFiles = {QStringLiteral("11rptDailyTransaction")};
        return r;
    }());
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r12frmCashBankState");
        r.caption = QStringLiteral("Cash Bank Statement");
        r.title = QStringLiteral("Cash-Bank Statement");
        r.periodOptions = true;
        r.opening = O::ShownIncluded;
        r.chequeBox = true;
        r.accountBox = A::List;
        r.enterChain = accountChain;
        r.timerMs = 1000;
        r.reportFiles = {QStringLiteral("12rptState")};
        return r;
    }());
    auto ledger = accountChain;
    ledger.emplace_back(QStringLiteral("chkPro"), QStringLiteral("CmdPrev"));
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r21frmLedger");
        r.caption = QStringLiteral("Ledger Book (SUMMARY)");
        r.title = QStringLiteral("Ledger Summary");
        r.periodOptions = true;
        r.opening = O::ShownIncluded;
        r.chequeBox = true;
        r.accountBox = A::TypedCombo;
        r.enterChain = ledger;
        r.timerMs = 500;
        r.reportFiles = {QStringLiteral("21RPTLEDGER"), QStringLiteral("21RPTLEDGERPro")};
        return r;
    }());

    // Financial statements and inventory reports.
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r22frmLedgerDet");
        r.caption = QStringLiteral("Ledger Book(DETAILS)");
        r.title = QStringLiteral("Ledger Detail");
        r.periodOptions = true;
        r.opening = O::ShownIncluded;
        r.chequeBox = true;
        r.accountBox = A::List;
        r.enterChain = accountChain;
        r.timerMs = 500;
        r.reportFiles = {QStringLiteral("22rptLedgerDet")};
        return r;
    }());
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r23frmTopSHEET");
        r.caption = QStringLiteral("TOP Sheet");
        r.title = QStringLiteral("TOP Sheet");
        r.pickers = P::MonthRange;
        r.enterChain = chain({{"DTMONTH", "CmdPrev"}, {"fromDate", "CmdPrev"}, {"ToDate", "CmdPrev"}});
        r.timerMs = 500;
        r.reportFiles = {QStringLiteral("23rptTopSHEET")};
        return r;
    }());
    const auto statement = [&](const char* cls, const char* caption, const char* title, P pickers, int ms, const char* file) {
        add([&] {
            Row r;
            r.windowClass = QLatin1String(cls);
            r.caption = QLatin1String(caption);
            r.title = QLatin1String(title);
            r.pickers = pickers;
            r.chequeBox = true;
            r.enterChain = pickers == P::UpTo ? chain({{"fromDate", "CmdPrev"}, {"chkCheque", "CmdPrev"}})
                                              : chain({{"fromDate", "ToDate"}, {"ToDate", "CmdPrev"}, {"chkCheque", "CmdPrev"}});
            r.timerMs = ms;
            r.hourglass = false;
            r.fill = F::RolledBack;
            r.reportFiles = {QLatin1String(file)};
            return r;
        }());
    };
    statement("r31frmTrialBal", "Trial Balance", "Trial Balance", P::Range, 500, "31rptTrialBalFinal");
    statement("r32frmIncomeGen", "Profit & Loss Statement", "Income Statement", P::Range, 1000, "32rptIncomGen");
    statement("r33frmBalSheet", "Balance Sheet", "Balance Sheet", P::UpTo, 3000, "33rptBalSheetFinal");
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r02frmStock");
        r.caption = QStringLiteral("Stock");
        r.title = QStringLiteral("Stock Report");
        r.pickers = P::UpTo;
        r.enterChain = chain({{"optDet", "fromDate"}, {"optSum", "fromDate"}, {"fromDate", "CmdPrev"}});
        r.timerMs = 3000;
        r.fill = F::RolledBack;
        r.reportFiles = {QStringLiteral("02rptStockFin"), QStringLiteral("02rptStockReO")};
        return r;
    }());
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r03frmItemLedger");
        r.caption = QStringLiteral("Item History Report");
        r.title = QStringLiteral("Item History Report");
        r.pickers = P::Till;
        r.enterChain = chain({{"ToDate", "cboItem"}, {"cboItem", "cboAccCodeFirst"}, {"cboAccCodeFirst", "CmdPrev"}});
        r.timerMs = 3000;
        r.reportFiles = {QStringLiteral("03rptItemLedger")};
        return r;
    }());
    add([&] {
        Row r;
        r.windowClass = QStringLiteral("r06frmIWSRS");
        r.caption = QStringLiteral("Sales Report");
        r.title = QStringLiteral("Summary Sales Report");
        r.buttonFrame = QStringLiteral("Frame2");
        r.enterChain =
            chain({{"fromDate", "ToDate"}, {"ToDate", "optAmount"}, {"optAmount", "CmdPrev"}, {"optQuantity", "CmdPrev"}});
        r.timerMs = 500;
        r.storedTitle = QStringLiteral("Summary Sales Report");
        r.fill = F::RolledBack;
        r.reportFiles = {QStringLiteral("05rptSummSaleAmo"), QStringLiteral("05rptSummSaleQnt")};
        return r;
    }());
    const auto detail = [&](const char* cls, const char* caption, const char* title, QStringList files) {
        add([&] {
            Row r;
            r.windowClass = QLatin1String(cls);
            r.caption = QLatin1String(caption);
            r.title = QLatin1String(title);
            r.buttonFrame = QStringLiteral("Frame2");
            r.enterChain =
                chain({{"optSupplier", "fromDate"}, {"optItem", "fromDate"}, {"fromDate", "ToDate"}, {"ToDate", "CmdPrev"}});
            r.timerMs = 0;
            r.storedTitle = QLatin1String(title);
            r.fill = F::None;
            r.reportFiles = std::move(files);
            return r;
        }());
    };
    detail("r04frmPurRep", "Purchase Report", "Details Purchase Report",
           {QStringLiteral("04rptPurReportSup"), QStringLiteral("04rptPurReportItem")});
    detail("r05frmSaleRep", "Details Sales Report", "Details Sales Report",
           {QStringLiteral("05rptSaleReportCust"), QStringLiteral("05rptSaleReportItem")});
    detail("r07frmProfit", "Gross Profit Report", "Gross Profit Report", {QStringLiteral("07rptProfit")});
    return rows;
}

}  // namespace

const std::vector<ReportFrameRow>& reportFrameRows()
{
    static const std::vector<ReportFrameRow> rows = makeRows();
    return rows;
}

const ReportFrameRow& reportFrameRow(const QString& windowClass)
{
    for (const ReportFrameRow& r : reportFrameRows())
        if (r.windowClass == windowClass) return r;
    throw core::Error(QStringLiteral("\"%1\" is no report window of the shared frame.").arg(windowClass));
}

}  // namespace reports
