// A report's temporary tables go as it ends: the temporary storage is closed when they are all it
// holds and no transaction is open (by the program's count or by SQLite's own), otherwise they are
// dropped by name, and nobody else's temporary table or rows are lost.
#include "Fixtures.h"
#include "db/Connection.h"
#include "db/StandIn.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

using namespace db;
using testing_support::makeCompanyFile;

namespace {

QStringList temporaryTables(Connection& reader)
{
    QStringList out;
    for (Query q = reader.query(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table' ORDER BY name"));
         q.next();)
        out << q.text(QStringLiteral("name"));
    return out;
}

}  // namespace

TEST(DropTemporaryTables, DropsOnlyTheNamedTablesAndKeepsAnyOpenTransaction)
{
    enum class Open { None, ReadTransaction, UncountedTransaction };
    struct Case {
        const char* what;
        bool otherTable;  // a temporary table of someone else's, with rows
        Open open;
        bool stepping;  // a statement still reads one of the named tables
    };
    const Case cases[] = {
        {"only the report's tables", false, Open::None, false},
        {"another temporary table with rows", true, Open::None, false},
        {"inside a read transaction", true, Open::ReadTransaction, false},
        {"only the report's tables, inside a read transaction", false, Open::ReadTransaction, false},
        // A failed ROLLBACK leaves SQLite's transaction open with the count at 0.
        {"a transaction SQLite has open and the count does not", false, Open::UncountedTransaction, false},
        {"a statement still reading a named table", false, Open::None, true},
        {"a statement still reading a named table, another table kept", true, Open::None, true},
    };
    const QStringList names{QStringLiteral("tbl01Transaction"), QStringLiteral("tblUnit")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        auto company = Connection::open(makeCompanyFile(dir.path()), core::Settings().CompanyDbPassword);
        Connection& reader = company->reportReader();
        {
            ReadTransaction t(reader);
            for (const QString& name : names) standIn(reader, name);
            reader.exec(QStringLiteral("INSERT INTO temp.tbl01Transaction (tdate, AcctId, Description, Amount, tRptUser) "
                                       "VALUES ('250301', '006-001', 'a', 1, 'ANNA'), ('250302', '006-001', 'b', 2, 'ANNA')"));
            if (c.otherTable) {
                reader.exec(QStringLiteral("CREATE TEMP TABLE kept (x)"));
                reader.exec(QStringLiteral("INSERT INTO temp.kept VALUES (1), (2), (3)"));
            }
            t.keep();
        }
        QStringList before = names;
        if (c.otherTable) before << QStringLiteral("kept");
        before.sort(Qt::CaseInsensitive);
        QStringList after;
        if (c.otherTable) after << QStringLiteral("kept");

        std::optional<ReadTransaction> t;
        if (c.open == Open::ReadTransaction) t.emplace(reader);
        if (c.open == Open::UncountedTransaction) reader.exec(QStringLiteral("BEGIN"));
        const int depth = reader.transactionDepth();
        if (c.stepping) {
            Query q = reader.query(QStringLiteral("SELECT tdate FROM temp.tbl01Transaction"));
            ASSERT_TRUE(q.next());
            EXPECT_THROW(dropTemporaryTables(reader, names), DbError);
            EXPECT_TRUE(q.next());
        } else {
            EXPECT_NO_THROW(dropTemporaryTables(reader, names));
        }
        QStringList left = temporaryTables(reader);
        left.sort(Qt::CaseInsensitive);
        EXPECT_EQ(left, c.stepping ? before : after);
        if (c.otherTable) {
            EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.kept")).toInt(), 3);
        }
        EXPECT_EQ(reader.transactionDepth(), depth);
        EXPECT_EQ(sqlite3_get_autocommit(reader.sqlite()) != 0, c.open == Open::None);
        if (c.open == Open::UncountedTransaction) reader.exec(QStringLiteral("ROLLBACK"));
        t.reset();
        // Once nothing reads them any more, the report's tables go after all.
        if (c.stepping) {
            dropTemporaryTables(reader, names);
            EXPECT_EQ(temporaryTables(reader), after);
        }
    }
}
