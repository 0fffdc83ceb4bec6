// The report engine's "first" and "last" order and its debit / credit columns, on rows read from the
// company file and on rows held in memory.
#include "Fixtures.h"
#include "reports/engine/ReportEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPdfDocument>
#include <QRegularExpression>

using namespace reports;

namespace {

const char* Definition = R"({
  "format": 1,
  "source": {"table": "tbl02Statement", "userColumn": "tuser",
             "orderBy": [{"first": {"column": "Status", "equals": "O"}}, {"last": {"column": "Status", "equals": "R"}}, "tdate",
                         "Description desc"]},
  "columns": [
    {"field": "Description", "title": "No", "width": 30},
    {"field": "Amount", "title": "Debit", "width": 30, "format": "money", "part": "debit", "total": true},
    {"field": "Amount", "title": "Credit", "width": 30, "format": "money", "part": "credit", "total": true},
    {"title": "Balance", "width": 30, "running": {"add": ["Amount"]}}
  ],
  "grandTotals": true,
  "reportFooter": [{"text": "Closing {sum:Amount}"}]
})";

// Rows (Status, tdate, Description, Amount), stored in an order the report must not keep; the
// closing row (R) is dated before the others but prints last.
const QList<QStringList> Rows = {
    {"C", "250301", "V1", "-40"},   {"O", "010101", "OPEN", "1000"}, {"R", "000101", "ROUND", "0.01"},
    {"S", "000105", "Y2K", "11.5"}, {"C", "250301", "V2", "0"},      {"P", "250215", "P1", "-0.25"},
};

void writeRows(db::Connection& db)
{
    for (const QStringList& r : Rows)
        db.exec(QStringLiteral("INSERT INTO tbl02Statement (Status, tdate, Description, Amount, tuser) "
                               "VALUES (:s, :d, :n, :a, 'ANNA')"),
                {{":s", r[0]}, {":d", r[1]}, {":n", r[2]}, {":a", r[3].toDouble()}});
}

QStringList order(const PreparedReport& r)
{
    QStringList out;
    const int col = static_cast<int>(r.rows().columns().indexOf(QStringLiteral("Description")));
    r.rows().forEach([&](const QVariantList& row) { out << row[col].toString(); });
    return out;
}

}  // namespace

TEST(ReportEngineExtensions, FirstAndLastOrderAndPartColumnsFromTheFileAndFromMemory)
{
    testing_support::AppFixture f;
    writeRows(f.db());
    f.db().exec(QStringLiteral("INSERT INTO tbl02Statement (Status, tdate, Description, Amount, tuser) "
                               "VALUES ('O', '010101', 'OTHER USER', 5, 'BOB')"));
    const ReportDefinition def = ReportDefinition::fromJson(Definition, QStringLiteral("test"));
    ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    const QStringList want = {"OPEN", "Y2K", "P1", "V2", "V1", "ROUND"};

    const auto fromFile = prepareReport(f.state->CompanyDb, def, {}, {}, ctx);
    EXPECT_EQ(order(*fromFile), want);

    // The same rows in memory, reversed: the definition's order still holds.
    auto memory = fetchRows(f.db(), def, ctx.user);
    std::vector<size_t> reversed(memory->size());
    for (size_t i = 0; i < reversed.size(); ++i) reversed[i] = reversed.size() - 1 - i;
    memory->reorder(reversed);
    const auto fromMemory = prepareReport(nullptr, def, {}, {}, ctx, memory);
    EXPECT_EQ(order(*fromMemory), want);

    for (const auto& report : {fromFile, fromMemory}) {
        const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("parts.pdf"));
        report->writePdf(pdf);
        QPdfDocument doc;
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        QString text = doc.getAllText(0).text();
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        // Debit shows positive amounts, Credit negative ones as positive, each blank otherwise; an
        // amount of 0 (V2, a document of no amount) shows 0.00 once, as a debit, not two blank
        // columns. The running balance and the totals follow, the closing line is the signed sum.
        EXPECT_TRUE(text.contains(QStringLiteral("OPEN1,000.001,000.00Y2K11.501,011.50P10.251,011.25V20.001,011.25V140.00971.25"
                                                 "ROUND0.01971.26GrandTotal1,011.5140.25Closing971.26")))
            << text.toStdString();
    }
}

// Several "first" and "last" keys in a row on one column are one sort key in the statement that
// reads the file; rows held in memory are sorted key by key. Both give the same order.
TEST(ReportEngineExtensions, RunsOfFirstAndLastKeysOrderAsEachKeyInTurn)
{
    testing_support::AppFixture f;
    writeRows(f.db());
    const auto first = [](const char* column, const char* value) {
        return QStringLiteral(R"({"first": {"column": "%1", "equals": "%2"}})").arg(QLatin1String(column), QLatin1String(value));
    };
    const auto last = [](const char* column, const char* value) {
        return QStringLiteral(R"({"last": {"column": "%1", "equals": "%2"}})").arg(QLatin1String(column), QLatin1String(value));
    };
    const struct {
        QStringList keys;
        QStringList want;
    } cases[] = {
        {{last("Status", "R"), first("Status", "O"), "\"tdate\"", "\"Description desc\""},
         {"OPEN", "Y2K", "P1", "V2", "V1", "ROUND"}},
        {{first("Status", "C"), first("Status", "S"), "\"tdate\"", "\"Description\""},
         {"V1", "V2", "Y2K", "ROUND", "OPEN", "P1"}},
        {{last("Status", "C"), last("Status", "P"), "\"tdate\"", "\"Description\""}, {"ROUND", "Y2K", "OPEN", "P1", "V1", "V2"}},
        {{first("Status", "S"), last("Status", "O"), first("Status", "P"), "\"tdate\"", "\"Description\""},
         {"Y2K", "P1", "ROUND", "V1", "V2", "OPEN"}},
        // Keys on two columns stay two keys.
        {{first("Status", "O"), last("Description", "V1"), "\"tdate\"", "\"Description\""},
         {"OPEN", "ROUND", "Y2K", "P1", "V2", "V1"}},
        // The same value twice orders as once.
        {{last("Status", "C"), last("Status", "C"), "\"tdate\"", "\"Description\""}, {"ROUND", "Y2K", "OPEN", "P1", "V1", "V2"}},
    };
    ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    for (const auto& c : cases) {
        const QString json = QStringLiteral(R"({"format": 1, "source": {"table": "tbl02Statement", "userColumn": "tuser",
            "orderBy": [%1]}, "columns": [{"field": "Description", "title": "No", "width": 30}]})")
                                 .arg(c.keys.join(QStringLiteral(", ")));
        const ReportDefinition def = ReportDefinition::fromJson(json.toUtf8(), QStringLiteral("test"));
        EXPECT_EQ(order(*prepareReport(f.state->CompanyDb, def, {}, {}, ctx)), c.want) << json.toStdString();
        auto memory = fetchRows(f.db(), def, ctx.user);
        std::vector<size_t> reversed(memory->size());
        for (size_t i = 0; i < reversed.size(); ++i) reversed[i] = reversed.size() - 1 - i;
        memory->reorder(reversed);
        EXPECT_EQ(order(*prepareReport(nullptr, def, {}, {}, ctx, memory)), c.want) << json.toStdString();
    }
}

TEST(ReportEngineExtensions, DefinitionErrors)
{
    const QList<QByteArray> bad = {
        R"({"format":1,"source":{"table":"tbl02Statement"},"columns":[{"field":"Amount","part":"debit"}]})",
        R"({"format":1,"source":{"table":"tbl02Statement"},"columns":[{"field":"Amount","format":"money","part":"left"}]})",
        R"({"format":1,"source":{"table":"tbl02Statement","orderBy":[{"first":{"column":"Status"}}]},"columns":[{"field":"tdate"}]})",
        R"({"format":1,"source":{"table":"tbl02Statement","orderBy":[{"last":{"column":"Status"}}]},"columns":[{"field":"tdate"}]})",
        R"({"format":1,"source":{"table":"tbl02Statement","orderBy":[{"first":{"column":"Status","equals":"O"},"last":{"column":"Status","equals":"R"}}]},"columns":[{"field":"tdate"}]})",
        R"({"format":1,"source":{"table":"tbl02Statement","orderBy":[{}]},"columns":[{"field":"tdate"}]})",
        R"({"format":1,"source":{"table":"tbl02Statement"},"columns":[{"field":"tdate"}],"rowStyles":[{"when":"{tbl02Statement.Status} = 'O'","blank":["Amount"]}]})",
    };
    for (const QByteArray& json : bad)
        EXPECT_THROW(ReportDefinition::fromJson(json, QStringLiteral("test")), core::Error) << json.constData();
}

// A lookup with "fallback": a row without a matching one shows the source column's own text.
TEST(ReportEngineExtensions, LookupFallback)
{
    testing_support::AppFixture f;
    for (const char* other : {"006-001", "PURCHASE"})
        f.db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (CtrtID, Description, tuser) VALUES (:o, :o, 'ANNA')"),
                    {{":o", other}});
    ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    for (bool fallback : {true, false}) {
        const QByteArray json = QByteArray(R"({"format": 1, "source": {"table": "tbl03LedgerS", "userColumn": "tuser",
            "orderBy": ["Description"], "lookups": [{"name": "Particulars", "table": "tblChartOfAccount", "column": "tName",
            "key": "tCustcode", "matches": "CtrtID", "fallback": )") +
                                (fallback ? "true" : "false") + R"(}]},
            "columns": [{"field": "Particulars"}]})";
        const auto report =
            prepareReport(f.state->CompanyDb, ReportDefinition::fromJson(json, QStringLiteral("test")), {}, {}, ctx);
        QStringList shown;
        const int col = static_cast<int>(report->rows().columns().indexOf(QStringLiteral("Particulars")));
        report->rows().forEach([&](const QVariantList& row) { shown << row[col].toString(); });
        EXPECT_EQ(shown, fallback ? QStringList({"CASH IN HAND", "PURCHASE"}) : QStringList({"CASH IN HAND", ""}));
    }
}

// A lookup on its table's primary key and one on a key that many rows share (the head code of
// every account under it): each row of the report comes once, with a name of a matching row.
TEST(ReportEngineExtensions, LookupOnASharedKeyRepeatsNoRow)
{
    testing_support::AppFixture f;
    for (const char* other : {"002", "006-001", "PURCHASE"})
        f.db().exec(QStringLiteral("INSERT INTO tbl03LedgerS (CtrtID, Description, tuser) VALUES (:o, :o, 'ANNA')"),
                    {{":o", other}});
    QStringList underHead002;
    for (auto q = f.db().query(QStringLiteral("SELECT tName FROM tblChartOfAccount WHERE nParCode = '002'")); q.next();)
        underHead002 << q.value(0).toString();
    ASSERT_GT(underHead002.size(), 1);
    ReportContext ctx;
    ctx.user = QStringLiteral("ANNA");
    const QByteArray json = R"({"format": 1, "source": {"table": "tbl03LedgerS", "userColumn": "tuser",
        "orderBy": ["Description"], "lookups": [
          {"name": "Account", "table": "tblChartOfAccount", "column": "tName", "key": "tCustcode", "matches": "CtrtID"},
          {"name": "UnderHead", "table": "tblChartOfAccount", "column": "tName", "key": "nParCode", "matches": "CtrtID"}]},
        "columns": [{"field": "Description"}, {"field": "Account"}, {"field": "UnderHead"}]})";
    const auto report = prepareReport(f.state->CompanyDb, ReportDefinition::fromJson(json, QStringLiteral("test")), {}, {}, ctx);
    const QStringList& columns = report->rows().columns();
    QList<QStringList> shown;
    report->rows().forEach([&](const QVariantList& row) {
        QStringList texts;
        for (const char* c : {"Description", "Account", "UnderHead"}) texts << row[columns.indexOf(QLatin1String(c))].toString();
        shown.append(texts);
    });
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].mid(0, 2), QStringList({"002", "EXPENSES"}));
    EXPECT_TRUE(underHead002.contains(shown[0][2])) << shown[0][2].toStdString();
    EXPECT_EQ(shown[1], QStringList({"006-001", "CASH IN HAND", ""}));
    EXPECT_EQ(shown[2], QStringList({"PURCHASE", "", ""}));
}
