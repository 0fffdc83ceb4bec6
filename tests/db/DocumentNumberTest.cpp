/*
 * Tests the numbers DocumentNumber::next hands out: a kind letter, the day as six digits (yymmdd)
 * and a three-digit serial one above the highest stored for that kind and day, e.g. "R240105003"
 * after R240105001 and R240105002. Each series reads its own table (the journal for vouchers, the
 * sale and purchase master tables for memos). Every call runs inside an immediate DbTransaction;
 * the tests show a call outside one, or one past serial 999, is refused. The last test shows an
 * immediate transaction making a second writer wait until the first has stored its number.
 */
#include "db/DocumentNumber.h"
#include "Fixtures.h"
#include "OtherUser.h"
#include "core/Settings.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;
using testing_support::makeCompanyFile;

namespace {

const QString Password = core::Settings().CompanyDbPassword;

struct Company {
    // dir is declared before path and c, so it exists when makeCompanyFile(dir.path()) runs;
    // moving the members would break this.
    Company() : path(makeCompanyFile(dir.path())), c(Connection::open(path, Password)) {}
    void voucher(const QString& no, const QString& date)
    {
        // Stores a journal row directly on the connection; only VoucherNo and TrnDate differ
        // between calls.
        c->insert(tables::Journal, {{QStringLiteral("VoucherNo"), no},
                                    {QStringLiteral("TrnDate"), date},
                                    {QStringLiteral("TrnAccount"), QStringLiteral("A")},
                                    {QStringLiteral("CtrlAccount"), QStringLiteral("B")}});
    }
    // Wraps next in the immediate transaction it needs; t is never committed and no document is
    // stored here.
    QString next(const QString& kind, const QString& date, const NumberSeries& s = series::Voucher)
    {
        DbTransaction t(*c, DbTransaction::Mode::Immediate);
        return DocumentNumber::next(*c, s, kind, date);
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Connection> c;
};

}  // namespace

TEST(DocumentNumber, NextNumberPerKindAndDay)
{
    struct Case {
        const char* what;
        QStringList stored;
        QString kind;
        QString expected;
    };
    const QList<Case> cases{
        {"first of the day", {}, "R", "R240105001"},
        {"after two stored", {"R240105001", "R240105002"}, "R", "R240105003"},
        {"a gap below the top stays free", {"R240105001", "R240105003"}, "R", "R240105004"},
        {"a number freed at the top is given again", {"R240105001"}, "R", "R240105002"},
        {"each kind counts on its own", {"R240105001", "R240105002", "D240105001"}, "X", "X240105001"},
        {"another day does not count", {"R240104007", "R240106001"}, "R", "R240105001"},
        {"the journal kinds share the table", {"T250305001", "Z250305004"}, "Y", "Y250305001"},
        {"serial 998 is followed by 999", {"R240105998"}, "R", "R240105999"},
    };
    for (const Case& k : cases) {
        Company co;
        // A stored number's date is its characters 1 to 6, e.g. "R240104007".mid(1, 6) = "240104",
        // so each row is stored on the day its number names.
        for (const QString& no : k.stored) co.voucher(no, no.mid(1, 6));
        // The asked-for day comes from the expected number too: "R240105001" asks for 240105.
        const QString date = k.expected.mid(1, 6);
        EXPECT_EQ(co.next(k.kind, date), k.expected) << k.what;
    }
}

TEST(DocumentNumber, MemoTablesAndDateForms)
{
    Company co;
    co.c->exec(QStringLiteral("INSERT INTO %1 (dDate, tMemo, tCustcode) VALUES ('240315', 'S240315001', 'C-001')")
                   .arg(QLatin1String(tables::SaleMst)));
    // One sale memo S240315001 is stored, so the sale series gives 002; the purchase series reads
    // its own table and starts at 001.
    EXPECT_EQ(co.next(QStringLiteral("S"), QStringLiteral("240315"), series::SaleMemo), QStringLiteral("S240315002"));
    EXPECT_EQ(co.next(QStringLiteral("P"), QStringLiteral("240315"), series::PurchaseMemo), QStringLiteral("P240315001"));
    DbTransaction t(*co.c, DbTransaction::Mode::Immediate);
    // A QDate is accepted as well: 5 January 2024 reads as 240105.
    EXPECT_EQ(DocumentNumber::next(*co.c, series::Voucher, QStringLiteral("R"), QDate(2024, 1, 5)), QStringLiteral("R240105001"));
}

TEST(DocumentNumber, RefusesPastTheLastSerialAndOutsideATransaction)
{
    Company co;
    // Serial 999 is the last, so the next call on this day is refused.
    co.voucher(QStringLiteral("R240105999"), QStringLiteral("240105"));
    try {
        co.next(QStringLiteral("R"), QStringLiteral("240105"));
        FAIL() << "serial 1000 was handed out";
    } catch (const NumberingError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("R240105999"))) << e.text().toStdString();
        // The refusal names the day as dd-MMM-yyyy.
        EXPECT_TRUE(e.text().contains(QStringLiteral("05-Jan-2024"))) << e.text().toStdString();
    }
    // The next day starts afresh.
    EXPECT_EQ(co.next(QStringLiteral("R"), QStringLiteral("240106")), QStringLiteral("R240106001"));

    // No transaction is open here, so next is refused with DbError.
    EXPECT_THROW(DocumentNumber::next(*co.c, series::Voucher, QStringLiteral("R"), QStringLiteral("240105")), DbError);
}

// Two writers on one company file: the second cannot read the day's highest number until the
// first has committed its document, so the two get different numbers.
TEST(DocumentNumber, TwoWritersNeverShareANumber)
{
    Company co;
    QString second;
    // The first writer holds its immediate transaction until commit.
    DbTransaction first(*co.c, DbTransaction::Mode::Immediate);
    const QString firstNo = DocumentNumber::next(*co.c, series::Voucher, QStringLiteral("R"), QStringLiteral("240105"));

    testing_support::OtherUser other(co.path, Password, [&second](Connection& c2) {
        DbTransaction t(c2, DbTransaction::Mode::Immediate);  // waits for the first writer
        second = DocumentNumber::next(c2, series::Voucher, QStringLiteral("R"), QStringLiteral("240105"));
        c2.insert(tables::Journal, {{QStringLiteral("VoucherNo"), second},
                                    {QStringLiteral("TrnDate"), QStringLiteral("240105")},
                                    {QStringLiteral("TrnAccount"), QStringLiteral("A")},
                                    {QStringLiteral("CtrlAccount"), QStringLiteral("B")}});
        t.commit();
    });
    // The second writer must be waiting on the lock before the first stores its number, or the
    // test would not show the wait.
    ASSERT_TRUE(other.startAndAwaitLockWait());
    co.c->insert(tables::Journal, {{QStringLiteral("VoucherNo"), firstNo},
                                   {QStringLiteral("TrnDate"), QStringLiteral("240105")},
                                   {QStringLiteral("TrnAccount"), QStringLiteral("A")},
                                   {QStringLiteral("CtrlAccount"), QStringLiteral("B")}});
    // Only after this commit does the second writer see R240105001 as the day's highest and take
    // 002.
    first.commit();
    EXPECT_EQ(other.finish().toStdString(), "");

    EXPECT_EQ(firstNo, QStringLiteral("R240105001"));
    EXPECT_EQ(second, QStringLiteral("R240105002"));
    EXPECT_EQ(co.c->scalar(QStringLiteral("SELECT COUNT(*) FROM JournalMisc")).toInt(), 2);
}
