// The saved queries of a new company file, read the way the windows and reports read them: by
// column name, over a small set of vouchers, memos and returns.
#include "CompanyBuilder.h"
#include "Fixtures.h"

#include "core/Money.h"
#include "db/Connection.h"
#include "db/Tables.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }
QVariant money(const char* s) { return core::Money::parse(QString::fromLatin1(s))->toVariant(); }

struct Books {
    Books()
    {
        c = Connection::open(testing_support::makeCompanyFile(dir.path()), core::Settings().CompanyDbPassword);
        testing_support::CompanyBuilder(*c)
            .account(S("S0001"), S("NORTH SUPPLY"), S("S"), {.type = S("LIABILITIES"), .partyKind = db::CustType::Supplier})
            .item(S("00100001"), S("PEN"), S("STATIONERY"), S("7.25"));
        // A cash receipt from the walk-in customer into cash in hand: the customer is credited
        // (TrnAccount), cash in hand debited (CtrlAccount).
        c->insert(tables::Journal, {{S("TrnDate"), S("250105")},
                                    {S("TrnAccount"), S("C-0001")},
                                    {S("CtrlAccount"), S("006-001")},
                                    {S("tProID"), S("00001")},
                                    {S("VoucherNo"), S("R250105001")},
                                    {S("Amount"), money("500.5")},
                                    {S("cRefNo"), S("R")},
                                    {S("\"User\""), S("ann")}});
        // A sale memo with two lines, a purchase memo with one, and a return of each.
        c->insert(tables::SaleMst, {{S("dDate"), S("250105")},
                                    {S("tMemo"), S("S250105001")},
                                    {S("tCustcode"), S("C-0001")},
                                    {S("nBillTotal"), money("300")},
                                    {S("nAtp"), money("310")},
                                    {S("tuser"), S("ann")}});
        for (const char* serial : {"SN-1", "SN-2"})
            c->insert(tables::Sale, {{S("dDate"), S("250105")},
                                     {S("tMemo"), S("S250105001")},
                                     {S("tItemCode"), S("00100001")},
                                     {S("tQuantity"), 1},
                                     {S("tDesc"), S(serial)},
                                     {S("tPRate"), money("150")},
                                     {S("nAmount"), money("150")},
                                     {S("n1"), money("7")},
                                     {S("tProID"), S("1 year")}});
        c->insert(tables::PurchaseMst, {{S("dDate"), S("250104")},
                                        {S("tMemo"), S("P250104001")},
                                        {S("tCustcode"), S("S0001")},
                                        {S("nBillTotal"), money("72.5")},
                                        {S("nAtp"), money("72.5")},
                                        {S("tuser"), S("bob")}});
        c->insert(tables::Purchase, {{S("dDate"), S("250104")},
                                     {S("tMemo"), S("P250104001")},
                                     {S("tItemCode"), S("00100001")},
                                     {S("tQuantity"), 10},
                                     {S("tPRate"), money("7.25")},
                                     {S("nAmount"), money("72.5")}});
        c->insert(tables::SaleRetMst, {{S("dDate"), S("250106")},
                                       {S("tMemo"), S("S250105001")},
                                       {S("tCustcode"), S("C-0001")},
                                       {S("nBillTotal"), money("150")},
                                       {S("nAtp"), money("150")}});
        c->insert(tables::SaleRet, {{S("dDate"), S("250106")},
                                    {S("tMemo"), S("S250105001")},
                                    {S("tItemCode"), S("00100001")},
                                    {S("tQuantity"), 1},
                                    {S("extNUM1"), money("143")}});
        c->insert(tables::PurRetMst, {{S("dDate"), S("250106")}, {S("tMemo"), S("P250104001")}, {S("tCustcode"), S("S0001")}});
        c->insert(
            tables::PurRet,
            {{S("dDate"), S("250106")}, {S("tMemo"), S("P250104001")}, {S("tItemCode"), S("00100001")}, {S("tQuantity"), 2}});
    }
    QTemporaryDir dir;
    std::shared_ptr<Connection> c;
};

// Runs a statement and returns its rows, each as the named columns' texts joined with "|".
QStringList rows(Connection& c, const QString& sql, const QStringList& columns)
{
    Query q = c.query(sql);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (const QString& col : columns) cells << q.text(col);
        out << cells.join(u'|');
    }
    return out;
}

TEST(TemplateViews, JournalViewsNameBothAccountsTheRightWayRound)
{
    Books b;
    // qrJournalFlow: the unqualified chart row is the credited account, _1 the debited one.
    EXPECT_EQ(rows(*b.c, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tables::JournalFlow)),
                   {S("TrnDate"), S("TrnAccount"), S("CtrlAccount"), S("VoucherNo"), S("TrnDesc"), S("tProID"), S("ChequeNo"),
                    S("User"), S("nBankPost"), S("tblChartOfAccount_tStatus"), S("nCustType"), S("tblChartOfAccount_1_tStatus"),
                    S("tblChartOfAccount_1_nParCode")}),
              QStringList{S("250105|C-0001|006-001|R250105001|-|00001|-|ann|0|5|7|6|006")});
    EXPECT_EQ(b.c->sum(QStringLiteral("SELECT SUM(Amount) AS ppp FROM %1 WHERE TrnAccount = 'C-0001' AND nBankPost = 0")
                           .arg(QLatin1String(tables::JournalFlow))),
              *core::Money::parse(u"500.5"));

    // QrVOUCHER: _dr is the credited account's name, the unqualified one the debited account's.
    EXPECT_EQ(rows(*b.c,
                   QStringLiteral("SELECT * FROM %1 WHERE PostFlag = 0 AND SUBSTR(VoucherNo, 1, 1) = 'R' AND TrnDate = '250105' "
                                  "AND \"User\" = 'ann'")
                       .arg(QLatin1String(tables::VoucherList)),
                   {S("VoucherNo"), S("tblChartOfAccount_dr_tName"), S("TrnAccount"), S("tblChartOfAccount_tName"),
                    S("CtrlAccount"), S("Payee"), S("tProName"), S("tProID")}),
              QStringList{S("R250105001|CASH CUSTOMER|C-0001|CASH IN HAND|006-001|-|GENERAL|00001")});

    // QrJorPost: one row per voucher number with its sum and the party of a receipt.
    EXPECT_EQ(rows(*b.c, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tables::JournalPost)),
                   {S("VoucherNo"), S("TrnDate"), S("PostFlag"), S("nBankPost"), S("cRefNo"), S("tName")}),
              QStringList{S("R250105001|250105|0|0|R|CASH CUSTOMER")});
    EXPECT_EQ(b.c->sum(QStringLiteral("SELECT sumofAmount FROM %1").arg(QLatin1String(tables::JournalPost))),
              *core::Money::parse(u"500.5"));
}

TEST(TemplateViews, MemoViewsGiveOneListEntryPerMemoAndTheLinesForReports)
{
    Books b;
    // The memo lists' statements: one entry per memo, whatever its number of lines.
    EXPECT_EQ(
        rows(*b.c,
             QStringLiteral("SELECT DISTINCT tMemo, tName, nBillTotal, nAtp FROM %1 WHERE dDate = '250105' AND PostFlag = 0 "
                            "AND tuser = 'ann' ORDER BY tMemo DESC")
                 .arg(QLatin1String(tables::SaleMemo)),
             {S("tMemo"), S("tName"), S("nBillTotal"), S("nAtp")}),
        QStringList{S("S250105001|CASH CUSTOMER|300|310")});
    EXPECT_EQ(rows(*b.c,
                   QStringLiteral("SELECT DISTINCT tMemo, tName, nBillTotal FROM %1 WHERE dDate = '250104' AND PostFlag = 0")
                       .arg(QLatin1String(tables::PurchaseMemo)),
                   {S("tMemo"), S("tName"), S("nBillTotal")}),
              QStringList{S("P250104001|NORTH SUPPLY|72.5")});
    // At line level the memo views carry the line's warranty apart from the memo's project.
    EXPECT_EQ(rows(*b.c, QStringLiteral("SELECT * FROM %1 ORDER BY tDesc").arg(QLatin1String(tables::SaleMemo)),
                   {S("tDesc"), S("tWarranty"), S("n1")}),
              (QStringList{S("SN-1|1 year|7"), S("SN-2|1 year|7")}));
    EXPECT_EQ(rows(*b.c, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tables::PurchaseMemo)), {S("tDesc"), S("t1")}),
              QStringList{S("-|-")});

    // Parties of memos by date, for the return windows.
    EXPECT_EQ(rows(*b.c,
                   QStringLiteral("SELECT tCustcode, tName FROM %1 WHERE dDate = '250105' ORDER BY tName ASC")
                       .arg(QLatin1String(tables::SaleParties)),
                   {S("tCustcode"), S("tName")}),
              QStringList{S("C-0001|CASH CUSTOMER")});
    EXPECT_EQ(rows(*b.c, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tables::PurchaseParties)),
                   {S("tCustcode"), S("tName"), S("dDate")}),
              QStringList{S("S0001|NORTH SUPPLY|250104")});

    // Return report sources, selected on the returned memo's number.
    EXPECT_EQ(rows(*b.c, QStringLiteral("SELECT * FROM %1 WHERE tMemo = 'S250105001'").arg(QLatin1String(tables::SaleMemoRet)),
                   {S("tMemo"), S("tName"), S("tItemCode"), S("tQuantity"), S("extNUM1")}),
              QStringList{S("S250105001|CASH CUSTOMER|00100001|1|143")});
    EXPECT_EQ(rows(*b.c,
                   QStringLiteral("SELECT * FROM %1 WHERE tMemo = 'P250104001'").arg(QLatin1String(tables::PurchaseMemoRet)),
                   {S("tMemo"), S("tName"), S("tQuantity")}),
              QStringList{S("P250104001|NORTH SUPPLY|2")});

    // Gross profit source: the line's own cost and the item's purchase price, read as n1 and npp.
    EXPECT_EQ(
        rows(*b.c,
             QStringLiteral("SELECT * FROM %1 WHERE dDate BETWEEN '250101' AND '250131'").arg(QLatin1String(tables::SaleCost)),
             {S("dDate"), S("tPRate"), S("tQuantity"), S("n1"), S("npp")}),
        (QStringList{S("250105|150|1|7|7.25"), S("250105|150|1|7|7.25")}));
}

}  // namespace
