// The amount rule at the database: what is bound to a NUMERIC(19,4) column reads back exactly to
// four places up to the limit, and a value beyond it is refused before the statement runs.
#include "Fixtures.h"
#include "core/Error.h"
#include "core/Money.h"
#include "db/Connection.h"
#include "db/SqlText.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>

using core::Money;

TEST(AmountStorage, ValuesAtTheLimitRoundTripAndBeyondAreRefused)
{
    testing_support::AppFixture f;
    db::Connection& c = f.db();
    c.exec(QStringLiteral("CREATE TABLE amounts (k INTEGER PRIMARY KEY, Amount NUMERIC(19,4) NOT NULL DEFAULT 0)"));
    c.exec(QStringLiteral("INSERT INTO amounts (k) VALUES (1)"));
    struct Case {
        const char* text;
        bool stored;
    };
    const Case cases[] = {
        {"99999999999.9999", true}, {"-99999999999.9999", true}, {"99999999999.99", true},
        {"12345678901.2345", true}, {"98765432109.8765", true},  {"0.0001", true},
        {"-0.0001", true},          {"1234567.8901", true},      {"0", true},
        {"100000000000", false},    {"-100000000000", false},    {"99999999999999.99", false},
    };
    const auto store = [&c](const QVariant& v) {
        c.exec(QStringLiteral("UPDATE amounts SET Amount = :v WHERE k = 1"), {{QStringLiteral(":v"), v}});
    };
    const auto read = [&c] { return c.sum(QStringLiteral("SELECT Amount FROM amounts WHERE k = 1")); };
    for (const Case& cs : cases) {
        const QString text = QString::fromLatin1(cs.text);
        if (!cs.stored) {
            EXPECT_FALSE(Money::parse(text)) << cs.text;
            EXPECT_TRUE(Money::isTooLarge(text)) << cs.text;
            continue;
        }
        const Money typed = *Money::parse(text);
        store(typed.toVariant());
        Money back = read();
        EXPECT_EQ(back, typed) << cs.text;
        // Saving what was read and reading it again changes nothing.
        for (int again = 0; again < 3; ++again) {
            store(back.toVariant());
            back = read();
        }
        EXPECT_EQ(back, typed) << cs.text;
    }
    // A computed figure beyond the limit is refused before the statement runs: the row keeps
    // its value.
    store(Money::parse(u"5").value().toVariant());
    EXPECT_THROW(store((Money::fromRaw(Money::MaxRaw - 1) + Money::parse(u"0.0002").value()).toVariant()), core::Error);
    EXPECT_EQ(read(), Money::parse(u"5"));
}

TEST(AmountStorage, SumOfAMillionCentsReadsExactly)
{
    testing_support::AppFixture f;
    db::Connection& c = f.db();
    c.exec(QStringLiteral("CREATE TABLE amounts (Amount NUMERIC(19,4) NOT NULL)"));
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                          "INSERT INTO amounts (Amount) SELECT :cent FROM n"),
           {{QStringLiteral(":cent"), Money::parse(u"0.01").value().toVariant()}});
    const Money total = c.sum(QStringLiteral("SELECT SUM(Amount) FROM amounts"));
    EXPECT_EQ(total, Money::parse(u"10000"));
    EXPECT_EQ(total.format(u"#,##0.00"), "10,000.00");
    // Negative cents cancel to exactly zero.
    c.exec(QStringLiteral("INSERT INTO amounts (Amount) SELECT -Amount FROM amounts"));
    EXPECT_EQ(c.sum(QStringLiteral("SELECT SUM(Amount) FROM amounts")), Money());
}

// A stored amount as the statements list it with any places (db::sql::shownAt, and the tally's
// own figure, db::sql::talliedShown) is the figure the program shows with them (Money::rounded):
// half-even on the amount's four places, both signs, never the binary value's own rounding (10.005
// is held as 10.00499...).
TEST(AmountStorage, ShownAmountsInSqlAreTheFiguresShown)
{
    testing_support::AppFixture f;
    db::Connection& c = f.db();
    c.exec(QStringLiteral("CREATE TABLE amounts (k INTEGER PRIMARY KEY, Amount NUMERIC(19,4) NOT NULL DEFAULT 0)"));
    const char* const values[] = {"0",        "0.005",  "0.015",  "0.0049", "0.0051",   "1.625",    "1.635",
                                  "10.005",   "0.335",  "-0.005", "-0.015", "-1.625",   "-10.0051", "3.1449",
                                  "-2.5",     "0.0001", "-0.0001", "99999999999.9850", "-99999999999.9750",
                                  "2.5",      "3.5",    "-0.5",   "0.0025", "-0.0035",  "0.45",     "-0.55"};
    int k = 0;
    for (const char* v : values)
        c.exec(QStringLiteral("INSERT INTO amounts (k, Amount) VALUES (:k, :v)"),
               {{QStringLiteral(":k"), ++k}, {QStringLiteral(":v"), Money::parse(QString::fromLatin1(v))->toVariant()}});
    for (int places = 0; places <= Money::Places; ++places) {
        SCOPED_TRACE(places);
        db::Query q = c.query(QStringLiteral("SELECT %1 AS shown, %2 AS tallied FROM amounts ORDER BY k")
                                  .arg(db::sql::shownAt(QStringLiteral("Amount"), places),
                                       db::sql::talliedShown(1, QStringLiteral("NULL"), QStringLiteral("Amount"), places)));
        for (const char* v : values) {
            ASSERT_TRUE(q.next());
            QString want;
            try {
                want = Money::parse(QString::fromLatin1(v))->rounded(places).toPlainString();
            } catch (const core::Error&) {
                continue;  // 99,999,999,999.985 in whole units: past the amount limit
            }
            EXPECT_EQ(q.money("shown").toPlainString(), want) << v;
            EXPECT_EQ(q.money("tallied").toPlainString(), want) << v;
        }
    }
}

// A stored value that is no amount (a text a tool wrote into an amount column, which arithmetic
// reads as 0) is named as the company file's, with the value, wherever the program reads it as an
// amount: a column read (the column named), a sum, and an amount a fill tallies as it writes a row.
TEST(AmountStorage, AStoredValueThatIsNoAmountIsNamedAsTheFilesFault)
{
    testing_support::AppFixture f;
    db::Connection& c = f.db();
    c.exec(QStringLiteral("CREATE TABLE amounts (Amount NUMERIC(19,4))"));
    c.exec(QStringLiteral("INSERT INTO amounts (Amount) VALUES ('abc')"));
    const QString file = QStringLiteral("The company file '%1' holds \"abc\" ").arg(QDir::toNativeSeparators(c.path()));
    const auto says = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const core::Error& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(says([&] {
                  db::Query q = c.query(QStringLiteral("SELECT Amount FROM amounts"));
                  q.next();
                  q.money(QStringLiteral("Amount"));
              }),
              file + QStringLiteral("in the amount column Amount, and that is no amount: the file is at fault."));
    EXPECT_EQ(says([&] { c.sum(QStringLiteral("SELECT Amount FROM amounts")); }),
              file + QStringLiteral("where an amount is read, and that is no amount: the file is at fault."));
    for (const char* tallied : {"tally_amount(0, NULL, NULL, Amount)", "tally_shown(1, 'M', Amount, 2)",
                                "tally_document(1, 'M', '250301', 1, Amount, 0, 2)"}) {
        SCOPED_TRACE(tallied);
        EXPECT_EQ(says([&] { c.scalar(QStringLiteral("SELECT %1 FROM amounts").arg(QLatin1String(tallied))); }),
                  file + QStringLiteral("where an amount is stored, and that is no amount: the file is at fault."));
    }
}
