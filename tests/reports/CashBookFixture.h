#pragma once
// A small book for the cash reports: cash, bank and card accounts, a customer and a supplier,
// journal rows on and beside the bounds of March 2025 and one in 2000, cheques in all three
// states, a transfer, memos with nothing paid or an amount of 0, locked documents.
#include "Deadline.h"
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "PdfText.h"
#include "reports/ReportFrame.h"
#include "reports/ReportPeriod.h"
#include "reports/engine/ReportControl.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace testing_support {

// Copies report definitions from the resources into the data folder's dt/, as the data folder's
// set-up does.
inline void installReportDefinitions(const QString& dataDir, std::initializer_list<const char*> bases)
{
    QDir(dataDir).mkpath(QStringLiteral("dt"));
    for (const char* base : bases) {
        const QString to = QDir(dataDir).filePath(QStringLiteral("dt/%1.rpt").arg(QLatin1String(base)));
        QFile::remove(to);
        QFile::copy(QStringLiteral(":/reports/%1.rpt").arg(QLatin1String(base)), to);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Makes the control render its reports to a PDF in the folder instead of the preview; returns
// the file's path.
inline QString renderReportsTo(const QString& folder, reports::ReportControl& control)
{
    const QString path = QDir(folder).filePath(QStringLiteral("out.pdf"));
    control.setPresenter([path](const reports::PreparedReport& r) {
        QFile::remove(path);
        r.writePdf(path);
    });
    return path;
}

struct CashBookFixture : AppFixture {
    // Every test here launches a report: one that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    CashBookFixture()
    {
        auto& c = db();
        c.exec(QStringLiteral("UPDATE tblChartOfAccount SET nOpnBal = 1000 WHERE tCustcode = '006-001'"));
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        CompanyBuilder(c)
            .named(s("Harbour Traders Ltd"))
            .account(s("007-0001"), s("CITY BANK"), s("007"),
                     {.status = db::Status::OwnBank, .type = s("ASSETS"), .opening = s("5000")})
            .account(s("004-0001"), s("VISA CARD"), s("004"), {.status = db::Status::Card, .type = s("ASSETS")})
            .account(s("C-0002"), s("ACME O'BRIEN"), s("C"), {.type = s("ASSETS")})
            .account(s("S-0001"), s("MILL SUPPLY"), s("S"), {.type = s("LIABILITIES")});
        // Vouchers in this order (credited account, debited account, number): those with a kind go
        // through the voucher store, which numbers them as listed; a dishonoured cheque and a
        // locked voucher, states the store never writes, are written by hand.
        struct Voucher {
            const char *kind, *date, *credit, *debit, *number, *amount;
            int bankPost, locked;
        };
        const char* receipt = "D01frmRecVouR";
        const char* adjustment = "D07frmAdjustment";
        const QString text = QStringLiteral("paid \"quoted\" 'text'");
        CompanyBuilder b(c);
        for (const Voucher& v : {Voucher{receipt, "250228", "C-0002", "006-001", "R250228001", "100", 0, 0},
                                 Voucher{"D02frmPayVouP", "250301", "006-001", "S-0001", "D250301001", "40", 0, 0},
                                 Voucher{"D03frmTrans", "250331", "006-001", "007-0001", "T250331001", "500", 0, 0},
                                 Voucher{receipt, "250401", "C-0002", "006-001", "R250401001", "7", 0, 0},
                                 Voucher{receipt, "250315", "C-0002", "007-0001", "R250315001", "300", 1, 0},
                                 Voucher{nullptr, "250316", "C-0002", "007-0001", "R250316001", "900", 2, 0},
                                 Voucher{adjustment, "250310", "C-0002", "S-0001", "J250310001", "50", 0, 0},
                                 Voucher{nullptr, "250320", "C-0002", "004-0001", "R250320001", "25", 0, 1},
                                 Voucher{adjustment, "000105", "C-0002", "006-001", "J000105001", "11", 0, 0},
                                 Voucher{receipt, "250210", "C-0002", "006-001", "R250210001", "60", 1, 0}}) {
            const QString cheque = QStringLiteral("Q-") + QLatin1String(v.number);
            if (v.kind) {
                b.voucher(QLatin1String(v.kind), QLatin1String(v.date), QLatin1String(v.debit), QLatin1String(v.credit),
                          QLatin1String(v.amount),
                          {.user = s("ANNA"), .description = text, .chequeNo = cheque, .cheque = v.bankPost == 1});
                continue;
            }
            c.exec(QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, ChequeNo, "
                                  "TrnDesc, Amount, PostFlag, nBankPost, cRefNo, \"User\") VALUES (:d, :cr, :dr, '00001', :v, "
                                  ":q, :t, :a, :l, :b, 'R', 'ANNA')"),
                   {{":d", v.date},
                    {":cr", v.credit},
                    {":dr", v.debit},
                    {":v", v.number},
                    {":q", cheque},
                    {":t", text},
                    {":a", v.amount},
                    {":l", v.locked},
                    {":b", v.bankPost}});
        }
        // Memo headers as the memo windows store them, written by hand: memos without lines (and
        // a bill of 0 with an amount paid), which the memo store never writes.
        struct Memo {
            const char *table, *date, *number, *party, *amount, *paid, *account;
            int locked;
        };
        for (const Memo& m : {Memo{"\"8Salemst\"", "250305", "S250305001", "C-0002", "200", "150", "006-001", 1},
                              Memo{"\"8Salemst\"", "250306", "S250306001", "C-0002", "0", "30", "004-0001", 0},
                              Memo{"\"8Salemst\"", "250220", "S250220001", "C-0002", "0", "20", "006-001", 0},
                              Memo{"\"5Purchasemst\"", "250302", "P250302001", "S-0001", "80", "0", "006-001", 0},
                              Memo{"\"5Purchasemst\"", "250331", "P250331001", "S-0001", "70", "70", "007-0001", 0}})
            c.exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nPaidAmount, tProID, "
                                  "tPgNo, tNote, tuser, PostFlag) VALUES (:d, :m, :p, :a, :a, :acc, :paid, '00001', 'CH-1', "
                                  "'note', 'BOB', :l)")
                       .arg(QLatin1String(m.table)),
                   {{":d", m.date},
                    {":m", m.number},
                    {":p", m.party},
                    {":a", m.amount},
                    {":acc", m.account},
                    {":paid", m.paid},
                    {":l", m.locked}});
        installDefinitions({"11rptDailyTransaction", "12rptState"});
    }

    // A voucher as the voucher windows store it: credited and debited account, number, amount,
    // cheque state (0 cleared, 1 withheld, 2 dishonoured), description. Written by hand, not by
    // CompanyBuilder::voucher: the tests name these exact numbers and keep a description on cheques.
    void voucher(const char* date, const char* credit, const char* debit, const char* number, const char* amount,
                 int bankPost = 0, const QString& text = QStringLiteral("jv"))
    {
        db().exec(
            QStringLiteral("INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, TrnDesc, Amount, "
                           "nBankPost, \"User\") VALUES (:d, :cr, :dr, '00001', :v, :t, :a, :b, 'ANNA')"),
            {{":d", date}, {":cr", credit}, {":dr", debit}, {":v", number}, {":t", text}, {":a", amount}, {":b", bankPost}});
    }

    // The data folder's set-up copies the resource definitions into dt/; the tests do it here.
    void installDefinitions(std::initializer_list<const char*> bases) { installReportDefinitions(dir.path(), bases); }

    // "Status|AcctId|CtrtID|Amount" of a user's statement rows, in table order.
    QStringList statementRows(const QString& user)
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT Status, AcctId, CtrtID, Amount FROM tbl02Statement WHERE tuser = :u "
                                                "ORDER BY rowid"),
                                 {{":u", user}});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.text("Status"), q.text("AcctId"), q.text("CtrtID"), q.money("Amount").toPlainString());
        return out;
    }

    // "Status|AcctId|CtrtID|Amount|tuser" of a previewing user's transaction report rows.
    QStringList transactionRows(const QString& user)
    {
        QStringList out;
        db::Query q = db().query(QStringLiteral("SELECT Status, AcctId, CtrtID, Amount, tuser FROM tbl01Transaction "
                                                "WHERE tRptUser = :u ORDER BY rowid"),
                                 {{":u", user}});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.text("Status"), q.text("AcctId"), q.text("CtrtID"), q.money("Amount").toPlainString(),
                            q.text("tuser"));
        return out;
    }

    // Renders the control's reports to PDF instead of the preview; returns the file's path.
    QString renderTo(reports::ReportControl& control) { return renderReportsTo(dir.path(), control); }
};

// "a|b|..." of the named columns of each row (numbers in their plain form, as the fixtures' own
// row readers give them), in the rows' order.
inline QStringList rowTexts(const reports::RowSet& rows, const QStringList& columns)
{
    QList<int> at;
    for (const QString& c : columns) at << rows.columnIndex(c);
    QStringList out;
    for (size_t r = 0; r < rows.size(); ++r) {
        QStringList parts;
        for (int i : at) {
            const QVariant v = i < 0 ? QVariant() : rows.value(r, i);
            const bool number =
                v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
            parts << (number ? core::Money::fromVariant(v).toPlainString() : v.toString());
        }
        out << parts.join(u'|');
    }
    return out;
}

// The rows a report window's Preview read for its report, as its launch receives them (in the
// report's order): rowTexts of the named columns. Empty when the Preview failed. The launch shows
// nothing; the control runs its reports as before afterwards.
inline QStringList previewedRows(reports::ReportFrame& w, const QStringList& columns)
{
    std::shared_ptr<const reports::RowSet> rows;
    w.CrystalReport1.setRunner([&rows](reports::ReportControl& c) { rows = c.Rows; });
    w.preview();
    if (w.armed()) w.launcher->tick();
    w.CrystalReport1.setRunner({});
    return rows ? rowTexts(*rows, columns) : QStringList();
}

// "All Transaction", or March 2025, with or without every cheque.
inline reports::ReportPeriod march(bool all, bool allCheques)
{
    reports::ReportPeriod p;
    p.all = all;
    p.from = QDate(2025, 3, 1);
    p.to = QDate(2025, 3, 31);
    p.allCheques = allCheques;
    return p;
}

// Each text in turn, each after the one before.
inline ::testing::AssertionResult inOrder(const QString& text, const QStringList& want)
{
    qsizetype at = 0;
    for (const QString& w : want) {
        const qsizetype found = text.indexOf(w, at);
        if (found < 0)
            return ::testing::AssertionFailure() << '"' << w.toStdString() << "\" not found in order in " << text.toStdString();
        at = found + w.size();
    }
    return ::testing::AssertionSuccess();
}

// The text of a rendered report without blanks: the PDF reader splits words at glyph boundaries.
inline QString squeezedPdf(const QString& path) { return reports_test::squeezedPdfPages(path).join(QString()); }

// Previews a date-wise report of the window for the days from..to and returns its rendered text
// (squeezedPdf).
inline QString previewedRange(CashBookFixture& f, reports::ReportFrame& w, const QDate& from, const QDate& to)
{
    w.optRange->setChecked(true);
    w.fromDate->setDate(from);
    w.ToDate->setDate(to);
    const QString pdf = f.renderTo(w.CrystalReport1);
    w.preview();
    w.launcher->tick();
    return squeezedPdf(pdf);
}

}  // namespace testing_support
