// The record selection parser and the formula texts: valid texts become bound SQL, anything
// else is refused before it runs; values inserted into texts cannot break out of their quotes.
#include "reports/engine/Selection.h"
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "core/Error.h"
#include "db/Tables.h"
#include "reports/engine/Definition.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportEngine.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <random>

using reports::Selection;
using reports::SelectionSource;

namespace {

// Builds the source that most parser tests read. Field references may name the table or the listed
// alias, and only the six listed fields are accepted. The invalid cases show that other tables and
// fields are refused.
SelectionSource chartSource()
{
    return {QStringLiteral("tblChartOfAccount"),
            {QStringLiteral("7tblSale")},
            {QStringLiteral("tCustcode"), QStringLiteral("tName"), QStringLiteral("tActive"), QStringLiteral("nLevel"),
             QStringLiteral("nOpnBal"), QStringLiteral("dDate")}};
}

// Holds one accepted text, the exact SQL expected from it, and the values expected in the bind
// list, in the order they appear.
struct ValidCase {
    const char* text;
    const char* sql;
    QVariantList values;
};

}  // namespace

TEST(SelectionParser, ValidTextsBecomeBoundSql)
{
    // The cases pin down the grammar. Empty or blank text yields empty SQL and no binds. Table
    // names match without regard to case, but the column keeps the source's spelling. A doubled
    // quote becomes one quote. Whole numbers bind as qlonglong and decimals as double. "in … to"
    // becomes BETWEEN. AND binds tighter than OR, and every operand is parenthesised.
    const QList<ValidCase> cases = {
        {"", "", {}},
        {"   ", "", {}},
        {"{tblChartOfAccount.tActive}=0", "s.\"tActive\" = :s0", {qlonglong(0)}},
        {"{TBLCHARTOFACCOUNT.TACTIVE} <> 1", "s.\"tActive\" <> :s0", {qlonglong(1)}},
        {"{tblChartOfAccount.tName} = 'O''Brien'", "s.\"tName\" = :s0", {QStringLiteral("O'Brien")}},
        {"{tblChartOfAccount.nOpnBal} >= -12.5", "s.\"nOpnBal\" >= :s0", {-12.5}},
        {"{7tblSale.dDate} in '250101' to '250131'",
         "s.\"dDate\" BETWEEN :s0 AND :s1",
         {QStringLiteral("250101"), QStringLiteral("250131")}},
        {"{tblChartOfAccount.nLevel} = 0 AND not ({tblChartOfAccount.tActive} = 1 or {tblChartOfAccount.tName} < 'M')",
         "(s.\"nLevel\" = :s0) AND (NOT ((s.\"tActive\" = :s1) OR (s.\"tName\" < :s2)))",
         {qlonglong(0), qlonglong(1), QStringLiteral("M")}},
        {"{tblChartOfAccount.tName} > 'a' or {tblChartOfAccount.tName} <= 'b' and {tblChartOfAccount.tName} < 'c'",
         "(s.\"tName\" > :s0) OR ((s.\"tName\" <= :s1) AND (s.\"tName\" < :s2))",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case is parsed against the chart source and compiled with the prefix "s.", which
        // toSql puts before every quoted column name.
        const Selection s = Selection::parse(QString::fromUtf8(c.text), chartSource());
        db::Binds binds;
        EXPECT_EQ(s.toSql(binds, QStringLiteral("s.")), QString::fromUtf8(c.sql));
        ASSERT_EQ(binds.size(), c.values.size());
        for (int i = 0; i < binds.size(); ++i) {
            // Bind names are numbered from :s0 in the order the literals occur in the text, so the
            // second literal is always :s1.
            EXPECT_EQ(binds[i].first, QStringLiteral(":s%1").arg(i));
            EXPECT_EQ(binds[i].second, c.values[i]);
            // The type is compared separately because a value comparison alone may treat numbers
            // of different types as equal. That would let a double 0 pass where a qlonglong 0 is
            // expected.
            EXPECT_EQ(binds[i].second.typeId(), c.values[i].typeId());
        }
    }
}

TEST(SelectionParser, AnythingOutsideTheGrammarIsRefused)
{
    // Each text must throw core::Error from parse. The list covers missing or doubled operators,
    // unbalanced parentheses, an unterminated quote, trailing statements and comments, unsupported
    // operators, exponents and oversized integers, a literal on the left, a field compared with a
    // field, unknown fields and tables, broken braces, and double-quoted values.
    const char* invalid[] = {
        "{tblChartOfAccount.tActive}",    // no comparison
        "tActive = 0",                    // bare name
        "{tblChartOfAccount.tActive} =",  // no value
        "{tblChartOfAccount.tActive} == 0",
        "{tblChartOfAccount.tActive} = 0 and",
        "({tblChartOfAccount.tActive} = 0",
        "{tblChartOfAccount.tActive} = 0)",
        "{tblChartOfAccount.tName} = 'open",
        "{tblChartOfAccount.tActive} = 0; DROP TABLE tblChartOfAccount",
        "{tblChartOfAccount.tActive} = 0 -- comment",
        "{tblChartOfAccount.tName} like 'a%'",
        "{tblChartOfAccount.tActive} in 'a'",
        "{tblChartOfAccount.tActive} = 1e5",
        "{tblChartOfAccount.tActive} = 99999999999999999999999",
        "0 = {tblChartOfAccount.tActive}",
        "{tblChartOfAccount.tActive} = {tblChartOfAccount.nLevel}",
        "{tblChartOfAccount.nosuch} = 1",  // field outside the source
        "{tblPassword.tpass} = 'x'",       // table the report does not read
        "{tblChartOfAccount.tName) = 'x'",
        "{tblChartOfAccount.t\"Name} = 'x'",
        "{tblChartOfAccount.tActive} = \"0\"",
        "not",
        "()",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Selection::parse(QString::fromUtf8(text), chartSource()), core::Error);
    }
    // Deep nesting and endless chains end in an error, not in a stack overflow.
    EXPECT_THROW(Selection::parse(QString(5000, u'(') + QStringLiteral("{tblChartOfAccount.tActive}=0") + QString(5000, u')'),
                                  chartSource()),
                 core::Error);
    // Replacing each of the 5000 'n' characters with "not " puts 5000 nested negations before one
    // valid comparison.
    EXPECT_THROW(Selection::parse(QString(5000, u'n').replace(u'n', QStringLiteral("not ")) +
                                      QStringLiteral("{tblChartOfAccount.tActive}=0"),
                                  chartSource()),
                 core::Error);
    QStringList many;
    // A flat chain of 1000 comparisons has no depth, so refusing it shows the parser also limits
    // the number of terms.
    for (int i = 0; i < 1000; ++i) many << QStringLiteral("{tblChartOfAccount.tActive}=%1").arg(i);
    EXPECT_THROW(Selection::parse(many.join(QStringLiteral(" or ")), chartSource()), core::Error);
}

// The parser on random input: never a crash or a hang, and whatever it accepts compiles to SQL
// that the database accepts and evaluates on a row in memory.
TEST(SelectionParser, RandomInputNeverCrashesOrHangs)
{
    testing_support::AppFixture f;
    // The definition reads the chart table and lists "7tblSale" as a selection alias, so planFetch
    // accepts the same field prefixes as the parser.
    const reports::ReportDefinition def = reports::ReportDefinition::fromJson(
        R"({"format":1,"source":{"table":"tblChartOfAccount","selectionAliases":["7tblSale"]},"columns":[{"field":"tName"}]})",
        "test");
    // The tokens mix valid fragments with unknown fields, half-open braces, a lone quote,
    // statement separators and comment markers. Random joins therefore produce both accepted and
    // refused texts.
    const QStringList tokens = {QStringLiteral("{tblChartOfAccount.tActive}"),
                                QStringLiteral("{tblChartOfAccount.tName}"),
                                QStringLiteral("{7tblSale.nOpnBal}"),
                                QStringLiteral("{x.y}"),
                                QStringLiteral("{tblChartOfAccount."),
                                QStringLiteral("="),
                                QStringLiteral("<>"),
                                QStringLiteral("<"),
                                QStringLiteral(">="),
                                QStringLiteral(" and "),
                                QStringLiteral(" or "),
                                QStringLiteral(" not "),
                                QStringLiteral(" in "),
                                QStringLiteral(" to "),
                                QStringLiteral("("),
                                QStringLiteral(")"),
                                QStringLiteral("'a''b'"),
                                QStringLiteral("'"),
                                QStringLiteral("12"),
                                QStringLiteral("-3.5"),
                                QStringLiteral("."),
                                QStringLiteral(";"),
                                QStringLiteral("--"),
                                QStringLiteral("\""),
                                QStringLiteral(" ")};
    // A fixed seed makes every run generate the same texts, so a failure can be reproduced.
    std::mt19937 rng(20260213);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Each text has 0 to 13 pieces, and zero pieces gives the empty text.
        const int n = static_cast<int>(rng() % 14);
        for (int k = 0; k < n; ++k) {
            // About one piece in eight is a single character from U+0001 to U+02FF instead of a
            // token.
            if (rng() % 8 == 0) text += QChar(static_cast<char16_t>(1 + rng() % 0x2FF));
            else text += tokens[static_cast<int>(rng() % tokens.size())];
        }
        try {
            // planFetch throws core::Error for a refused text. The catch below swallows it, so
            // only crashes, hangs or other exceptions fail the test.
            const reports::FetchPlan plan = reports::planFetch(f.db(), def, text, QString());
            ++accepted;
            // Only every twentieth accepted plan is executed, which still shows that accepted
            // texts compile to SQL the database runs.
            if (accepted % 20 == 0) f.db().query(plan.sql, plan.binds);
            // The text is parsed again against a source listing only the three fields the tokens
            // name, with the same alias.
            const Selection s =
                Selection::parse(text, {QStringLiteral("tblChartOfAccount"),
                                        {QStringLiteral("7tblSale")},
                                        {QStringLiteral("tActive"), QStringLiteral("tName"), QStringLiteral("nOpnBal")}});
            // The resolver returns a value with a quote for tName and null for every other column.
            // Only the fact that matches returns counts; its result is ignored.
            s.matches([](const QString& c) { return c == u"tName" ? QVariant(QStringLiteral("a'b")) : QVariant(); });
        } catch (const core::Error&) {}
    }
    // Without this floor, a generator that never produced a valid text would pass trivially.
    EXPECT_GT(accepted, 50);  // the generator does reach valid selections
}

// Quotes and SQL in a literal are a value: nothing is executed, and the value is matched exactly.
TEST(SelectionParser, InjectionInLiteralsIsBound)
{
    testing_support::AppFixture f;
    // Adds one account whose name holds both a quote and an ampersand.
    testing_support::CompanyBuilder(f.db()).account(QStringLiteral("001-900"), QStringLiteral("O'Brien & Sons"),
                                                    QStringLiteral("001"));
    const reports::ReportDefinition def = reports::ReportDefinition::fromJson(
        R"({"format":1,"source":{"table":"tblChartOfAccount"},"columns":[{"field":"tName"}]})", "test");
    // Plans the fetch with the given selection, runs it, and returns the number of rows.
    auto count = [&](const QString& selection) {
        const reports::FetchPlan plan = reports::planFetch(f.db(), def, selection, QString());
        db::Query q = f.db().query(plan.sql, plan.binds);
        int n = 0;
        while (q.next()) ++n;
        return n;
    };
    // The count with no selection is the baseline that the last check compares against.
    const int all = count(QString());
    // The doubled quote reads back as the real name, so exactly the one added account matches.
    EXPECT_EQ(count(QStringLiteral("{tblChartOfAccount.tName} = 'O''Brien & Sons'")), 1);
    // Spliced into SQL this would be an always-true clause. Bound as a value, it matches no name.
    EXPECT_EQ(count(QStringLiteral("{tblChartOfAccount.tName} = 'x'' OR ''1''=''1'")), 0);
    // The DELETE is part of the literal value and never executes.
    EXPECT_EQ(count(QStringLiteral("{tblChartOfAccount.tName} = '''; DELETE FROM tblChartOfAccount; --'")), 0);
    // An unchanged total shows that no rows were removed by the previous selections.
    EXPECT_EQ(count(QString()), all);
}

// The same selection picks the same rows from the database and from rows held in memory.
TEST(SelectionParser, MemoryEvaluationAgreesWithSql)
{
    testing_support::AppFixture f;
    // Ordering by tCustcode makes the SQL rows arrive in the same order as the unfiltered fetch,
    // so the two lists can be compared element by element.
    const reports::ReportDefinition def = reports::ReportDefinition::fromJson(
        R"({"format":1,"source":{"table":"tblChartOfAccount","orderBy":["tCustcode"]},"columns":[{"field":"tName"}]})", "test");
    // The unfiltered fetch supplies the rows for evaluation in memory, along with every column the
    // selections name, including tType and tStatus.
    const auto all = reports::fetchRows(f.db(), def, QString());
    const int code = all->columnIndex(u"tCustcode");
    // The last selections compare a text field with a number and a number field with text bounds.
    // These are the cases where SQL and in-memory comparison rules could differ.
    const QStringList selections = {
        QStringLiteral("{tblChartOfAccount.tActive}=0"),
        QStringLiteral("{tblChartOfAccount.tActive}=1"),
        QStringLiteral("{tblChartOfAccount.nLevel} = 1 and not {tblChartOfAccount.tType} = 'ASSETS'"),
        QStringLiteral("{tblChartOfAccount.tCustcode} in '002' to '020015' or {tblChartOfAccount.tName} >= 'S'"),
        QStringLiteral("{tblChartOfAccount.nOpnBal} <= 0 and {tblChartOfAccount.tStatus} <> 5"),
        QStringLiteral("{tblChartOfAccount.tCustcode} > 1 and {tblChartOfAccount.tActive} = '0'"),
        QStringLiteral("{tblChartOfAccount.nLevel} in '0' to '0.5' and {tblChartOfAccount.tStatus} >= '6'"),
    };
    for (const QString& text : selections) {
        SCOPED_TRACE(text.toStdString());
        QStringList fromSql;
        const reports::FetchPlan plan = reports::planFetch(f.db(), def, text, QString());
        db::Query q = f.db().query(plan.sql, plan.binds);
        while (q.next()) fromSql << q.value(code).toString();

        // The source lists every fetched column and no alias.
        const Selection s = Selection::parse(text, {QStringLiteral("tblChartOfAccount"), {}, all->columns()});
        QStringList fromMemory;
        for (size_t row = 0; row < all->size(); ++row) {
            // The resolver looks up the column index by name on every call.
            if (s.matches([&](const QString& c) { return all->value(row, all->columnIndex(c)); }))
                fromMemory << all->value(row, code).toString();
        }
        // An empty SQL result would make the equality hold trivially.
        EXPECT_FALSE(fromSql.isEmpty());
        EXPECT_EQ(fromSql, fromMemory);
    }
}

// Random selections over awkward rows pick the same rows through SQL as in memory: empty texts,
// texts that look like numbers or like "NaN" and "inf", characters beyond U+FFFF, a quote, a
// reserved word and a name that starts with a digit, numbers compared with texts and texts
// compared with numbers, and nulls.
TEST(SelectionParser, RandomSelectionsAgreeBetweenSqlAndMemory)
{
    testing_support::AppFixture f;
    db::Connection& c = f.db();
    // The table name starts with a digit and "User" is a reserved word, so both need quoting in
    // the SQL that toSql produces.
    c.exec(QStringLiteral("CREATE TABLE \"8Odd\" (k INTEGER PRIMARY KEY, tName TEXT NOT NULL, \"User\" TEXT NOT NULL, "
                          "nAmount NUMERIC(19,4) NOT NULL, nQty INTEGER NOT NULL, tNote TEXT)"));
    const QStringList texts = {QStringLiteral(""),           QStringLiteral("abc"),
                               QStringLiteral("ABC"),        QStringLiteral("O'Brien"),
                               QStringLiteral(" 5"),         QStringLiteral("10"),
                               QStringLiteral("9"),          QStringLiteral("NaN"),
                               QStringLiteral("inf"),        QStringLiteral("-inf"),
                               QStringLiteral("\U0001F600"), QStringLiteral("\uE000"),
                               QStringLiteral("\uFFFD"),     QStringLiteral("\u00E9t\u00E9"),
                               QStringLiteral("3.0"),        QStringLiteral("1e3")};
    const QVariantList numbers = {0, -1, 10, 5, 1000, 3, 2.5, -3.5, 0.0001, 99999999999.9999, 1e15, 3.0};
    std::mt19937 random(11);
    const auto pick = [&random](const auto& list) { return list.at(static_cast<int>(random() % list.size())); };
    for (int k = 1; k <= 120; ++k) {
        // About one note in four is null.
        const QVariant note = random() % 4 == 0 ? QVariant() : QVariant(pick(texts));
        // A null note is bound as a null QString so the tNote column receives NULL.
        c.exec(QStringLiteral("INSERT INTO \"8Odd\" VALUES (:k, :n, :u, :a, :q, :t)"),
               {{QStringLiteral(":k"), k},
                {QStringLiteral(":n"), pick(texts)},
                {QStringLiteral(":u"), pick(texts)},
                {QStringLiteral(":a"), pick(numbers)},
                {QStringLiteral(":q"), static_cast<int>(random() % 21) - 10},
                {QStringLiteral(":t"), note.isNull() ? QVariant(QMetaType(QMetaType::QString)) : note}});
    }
    const QStringList columns = {QStringLiteral("k"),       QStringLiteral("tName"), QStringLiteral("User"),
                                 QStringLiteral("nAmount"), QStringLiteral("nQty"),  QStringLiteral("tNote")};
    QList<QVariantList> rows;
    // Rows are read back from the database, so the in-memory check sees values as the driver
    // returns them rather than as they were inserted.
    for (db::Query q = c.query(QStringLiteral("SELECT k, tName, \"User\", nAmount, nQty, tNote FROM \"8Odd\" ORDER BY k"));
         q.next();) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) row << q.value(i);
        rows << row;
    }

    QStringList literals;
    // t is a copy, so replace leaves texts untouched. For example, O'Brien becomes the literal
    // 'O''Brien'.
    for (QString t : texts) literals << u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
    // These add bare numbers and quoted texts that only look like numbers.
    literals << QStringLiteral("0") << QStringLiteral("5") << QStringLiteral("-3.5") << QStringLiteral("10")
             << QStringLiteral("2.50") << QStringLiteral("3.0") << QStringLiteral("1000") << QStringLiteral("' 5 '")
             << QStringLiteral("'+5'") << QStringLiteral("'5.'") << QStringLiteral("'.5e1'") << QStringLiteral("'0x5'");
    const QStringList fields = {QStringLiteral("tName"), QStringLiteral("User"), QStringLiteral("nAmount"),
                                QStringLiteral("nQty"), QStringLiteral("tNote")};
    const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                             QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    // Builds a random valid selection. At depth above 0, roll 0 gives AND, roll 1 gives OR, and
    // roll 2 gives a negated group. Roll 3 gives a range, and anything else gives a comparison. At
    // depth 0, rolls 0 to 2 also give a comparison, so term(2) nests at most three levels.
    std::function<QString(int)> term = [&](int depth) -> QString {
        const auto roll = random() % 10;
        if (depth > 0 && roll < 2)
            return term(depth - 1) + (roll == 0 ? QStringLiteral(" and ") : QStringLiteral(" or ")) + term(depth - 1);
        if (depth > 0 && roll == 2) return QStringLiteral("not (") + term(depth - 1) + u')';
        // k is not in fields, so the key is never compared.
        const QString field = QStringLiteral("{8Odd.") + pick(fields) + u'}';
        if (roll == 3) return field + QStringLiteral(" in ") + pick(literals) + QStringLiteral(" to ") + pick(literals);
        return field + u' ' + pick(ops) + u' ' + pick(literals);
    };

    const SelectionSource source{QStringLiteral("8Odd"), {}, columns};
    int nonEmpty = 0;
    for (int n = 0; n < 3000; ++n) {
        // Every generated text is valid. Parse runs outside any try, so a refusal fails the test.
        const QString text = term(2);
        SCOPED_TRACE(text.toStdString());
        const Selection s = Selection::parse(text, source);
        db::Binds binds;
        QList<int> fromSql;
        // Without a prefix, toSql emits bare quoted column names.
        for (db::Query q =
                 c.query(QStringLiteral("SELECT k FROM \"8Odd\" WHERE ") + s.toSql(binds) + QStringLiteral(" ORDER BY k"), binds);
             q.next();)
            fromSql << q.value(0).toInt();
        QList<int> fromMemory;
        for (const QVariantList& row : rows)
            if (s.matches([&](const QString& col) { return row.at(static_cast<int>(columns.indexOf(col))); }))
                fromMemory << row.at(0).toInt();
        // ASSERT stops at the first disagreement, and the scoped trace shows the text that caused
        // it.
        ASSERT_EQ(fromSql, fromMemory);
        nonEmpty += fromSql.isEmpty() ? 0 : 1;
    }
    // More than 1000 of the 3000 texts must select rows, so agreement is not mostly on empty
    // results.
    EXPECT_GT(nonEmpty, 1000);

    // The empty text is an empty text through SQL too, equal and unequal.
    const auto countOf = [&](const QString& text) {
        db::Binds binds;
        const QString where = Selection::parse(text, source).toSql(binds);
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"8Odd\" WHERE ") + where, binds).toInt();
    };
    const int empty = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"8Odd\" WHERE tName = ''")).toInt();
    // At least one empty name must exist, or the two checks below would prove nothing.
    ASSERT_GT(empty, 0);
    EXPECT_EQ(countOf(QStringLiteral("{8Odd.tName} = ''")), empty);
    // tName is NOT NULL, so every one of the 120 rows is either equal or unequal to the empty
    // text.
    EXPECT_EQ(countOf(QStringLiteral("{8Odd.tName} <> ''")), 120 - empty);
}

TEST(FormulaText, BuilderEscapesAndParserReadsBack)
{
    EXPECT_EQ(reports::Formula::padText(true), QStringLiteral("Pad='1'"));
    EXPECT_EQ(reports::Formula::padText(false), QStringLiteral("Pad='0'"));
    // The value is wrapped in quotes after its own quotes are doubled, and the result is appended
    // to the prefix.
    const QString printed = reports::Formula::text(QStringLiteral("Printed = "), {QStringLiteral("O'Brien' + 'x")});
    EXPECT_EQ(printed, QStringLiteral("Printed = 'O''Brien'' + ''x'"));
    // Parsing undoes the doubling and returns the original value.
    EXPECT_EQ(reports::Formula::parse(printed).value, QStringLiteral("O'Brien' + 'x"));

    // Selection texts built with an inserted value parse back to that value, whatever it holds.
    const SelectionSource statement{QStringLiteral("tbl02Statement"), {}, {QStringLiteral("tuser"), QStringLiteral("tdate")}};
    // The value is shaped to close the literal and append an OR clause if it were pasted in
    // unquoted.
    const QString user = QStringLiteral("D'Souza' or {tbl02Statement.tuser} <> '");
    const QString byUser = reports::Formula::fieldEquals(QStringLiteral("tbl02Statement"), QStringLiteral("tuser"), user);
    EXPECT_EQ(reports::Formula::fieldEquals(QStringLiteral("tbl02Statement"), QStringLiteral("tuser"), QStringLiteral("ANNA")),
              QStringLiteral("{tbl02Statement.tuser} = 'ANNA'"));
    db::Binds binds;
    // The whole value stays one literal and produces exactly one bind.
    EXPECT_EQ(Selection::parse(byUser, statement).toSql(binds), QStringLiteral("\"tuser\" = :s0"));
    EXPECT_EQ(binds.value(0).second.toString(), user);
    const QString range = reports::Formula::fieldInRange(QStringLiteral("tbl02Statement"), QStringLiteral("tdate"),
                                                         QStringLiteral("250301"), QStringLiteral("250331"));
    EXPECT_EQ(range, QStringLiteral("{tbl02Statement.tdate} in '250301' to '250331'"));
    // The built range parses to a non-empty selection.
    EXPECT_FALSE(Selection::parse(range, statement).empty());

    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    // Both + and & join quoted pieces, with spaces allowed around them. Doubled quotes become
    // single quotes, and '' gives an empty value.
    const Case valid[] = {
        {"Call ='1'", "Call", "1"},
        {"Pad='0'", "Pad", "0"},
        {"DateFrom =''", "DateFrom", ""},
        {"DateFrom =  'From  '+'01-Mar-25'+ ' To ' ", "DateFrom", "From  01-Mar-25 To "},
        {"DateTo =  '31-Mar-25'", "DateTo", "31-Mar-25"},
        {"DateFrom =  'Item History Report of O''NEIL' & ' Till 3/15/25' ", "DateFrom",
         "Item History Report of O'NEIL Till 3/15/25"},
        {"x='a'&'b'+'c'", "x", "abc"},
    };
    for (const Case& c : valid) {
        SCOPED_TRACE(c.text);
        const auto p = reports::Formula::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(p.name, QString::fromUtf8(c.name));
        EXPECT_EQ(p.value, QString::fromUtf8(c.value));
    }
    // Each text must throw. The list covers no = sign, an unquoted value, a dangling or doubled
    // operator, no name, adjacent literals without an operator, an unterminated quote, and empty
    // text.
    for (const char* bad : {"Call", "Call = 1", "Call ='1' +", "= '1'", "Call ='1' 'x'", "Call ='1", "Call ='1'+ +'2'",
                            "Call ='1' & & '2'", "Call ='1' &", "Call = & '1'", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(reports::Formula::parse(QString::fromUtf8(bad)), core::Error);
    }
}
