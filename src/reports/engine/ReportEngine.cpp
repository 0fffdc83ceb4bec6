#include "reports/engine/ReportEngine.h"

#include "core/Error.h"
#include "core/Money.h"
#include "db/SqlText.h"
#include "db/StandIn.h"
#include "db/Tables.h"
#include "db/Transaction.h"
#include "reports/engine/Formula.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace reports {

namespace {

// The company file's spelling of a table or view name the definition reads; only names of
// db/Tables.h are accepted.
QString knownSource(const ReportDefinition& def, const QString& name)
{
    for (const char* t : db::tables::allTableNames)
        if (name.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return QLatin1String(t);
    for (const char* v : db::tables::allViewNames)
        if (name.compare(QLatin1String(v), Qt::CaseInsensitive) == 0) return QLatin1String(v);
    def.refuse(QStringLiteral("reads \"%1\", which is no table or view of a company file.").arg(name));
}

bool isTable(const QString& source)
{
    for (const char* t : db::tables::allTableNames)
        if (source == QLatin1String(t)) return true;
    return false;
}

QStringList columnsOf(db::Connection& db, const QString& source)
{
    db::Query q = db.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(db::sql::quotedName(source)));
    QStringList out;
    for (int i = 0; i < q.columnCount(); ++i) out << q.columnName(i);
    return out;
}

// The column of a table's primary key when it is a single column, else empty (a view, a table
// keyed on several columns or on none).
QString primaryKeyOf(db::Connection& db, const QString& table)
{
    const QSqlIndex key = db.handle().driver()->primaryIndex(table);
    return key.count() == 1 ? key.fieldName(0) : QString();
}

// True for a column type the database gives numeric affinity, or integer or real affinity (an
// amount column: NUMERIC(19,4)); a text, blob or untyped column is none.
bool numericType(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("BLOB")) || t.isEmpty())
        return t.contains(QLatin1String("INT"));
    return true;
}

// The spelling in `columns` (those of `where`) of a field the definition names.
QString canonical(const ReportDefinition& def, const QStringList& columns, const QString& name, const QString& where)
{
    for (const QString& c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
    def.refuse(QStringLiteral("names the field \"%1\", which is no column of %2.").arg(name, where));
}

// A condition the definition holds (its source's "where", a formula filter, a label's case, a
// line's or a row style's "when"): a fault of it is the definition's.
Selection definitionSelection(const ReportDefinition& def, const QString& text, const SelectionSource& source)
{
    try {
        return Selection::parse(text, source);
    } catch (const core::Error& e) {
        const QString at = def.conditionKeys.value(text);
        def.refuse(at.isEmpty() ? QStringLiteral("has the condition \"%1\". %2").arg(textStart(text), e.text())
                                : QStringLiteral("has the condition \"%1\" in %2. %3").arg(textStart(text), at, e.text()));
    }
}

// The temporary tables a report made on its reader: dropped when it ends, done or failed, so that
// its storage is given back (the reader's temporary file goes once it holds nothing else) and
// nothing it made is seen by a later report.
class TemporaryTables {
public:
    explicit TemporaryTables(db::Connection& reader) : reader_(reader) {}
    ~TemporaryTables() { dropAll(); }
    TemporaryTables(const TemporaryTables&) = delete;
    TemporaryTables& operator=(const TemporaryTables&) = delete;

    void add(const QString& name) { names_ << name; }
    bool contains(const QString& name) const { return names_.contains(name, Qt::CaseInsensitive); }
    void dropAll()
    {
        try {
            db::dropTemporaryTables(reader_, names_);
        } catch (...) {
            // The next report's fill drops them (dropStandInsLeftBehind).
        }
        names_.clear();
    }

private:
    db::Connection& reader_;
    QStringList names_;
};

// Stand-ins that an earlier report could not drop (a drop that failed): a table named like a
// table of the company file never outlives its report.
void dropStandInsLeftBehind(db::Connection& reader)
{
    QStringList left;
    for (db::Query q = reader.query(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table'")); q.next();)
        left << q.text(QStringLiteral("name"));
    QStringList standIns;
    for (const QString& name : std::as_const(left))
        for (const char* t : db::tables::allTableNames)
            if (name.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) standIns << QLatin1String(t);
    db::dropTemporaryTables(reader, standIns);
}

// Copies the rows of `plan`, in its order, into a new temporary table of the reader (columns
// without a type, so every value stays as the statement gives it) and returns the statement that
// reads them back in that order. The copy is one statement: one state of the books.
FetchPlan copyRows(db::Connection& reader, const FetchPlan& plan, TemporaryTables& made)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("report_rows_%1").arg(++serial);
    QStringList columns;
    for (int i = 0; i < plan.columns.size(); ++i) columns << QStringLiteral("c%1").arg(i);
    reader.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(db::sql::quotedName(name), columns.join(QStringLiteral(", "))));
    made.add(name);
    reader.exec(QStringLiteral("INSERT INTO temp.%1 ").arg(db::sql::quotedName(name)) + plan.sql, plan.binds);
    FetchPlan copied;
    copied.columns = plan.columns;
    copied.sql = QStringLiteral("SELECT %1 FROM temp.%2 ORDER BY rowid")
                     .arg(columns.join(QStringLiteral(", ")), db::sql::quotedName(name));
    return copied;
}

// Reads the report's rows as far as asked, into rows held compactly, on the company connection's
// report reader. The first reading counts the rows up to FewRows + 1. A report of few rows is then
// read whole by its statement, each value copied as the file stores it while the statement steps
// (db::Connection::readAll), so that the file is held about as long as a copy of the rows into the
// temporary storage would hold it (bench/README.md measures both, "ReportHold"); the values (a
// text that is no valid UTF-8 as the database converts it, as for the copied rows) are converted into the rows held
// once the statement has ended and let go of the file. A longer one is copied into the reader's
// temporary storage (one statement, the only one that reads the company file), and its rows are
// read from there as far as asked, the file let go. The reading statement stays open between
// fetches; it is reset and the copy dropped when the last row has been read, when a reading fails,
// or when the cursor goes. A reading that fails (stopped by its progress, or a fault of the file)
// is never the end of the rows: it raises, and so does every later reading of the cursor, so that
// no report is ever laid out on part of its rows.
class QueryCursor : public RowCursor {
public:
    QueryCursor(std::shared_ptr<db::Connection> db, db::Connection& reader, const FetchPlan& plan)
        : db_(std::move(db)), reader_(reader), plan_(plan), rows_(plan.columns), made_(reader)
    {}
    // The reading statement reset first: a table being read cannot be dropped.
    ~QueryCursor() override { query_.reset(); }
    bool fetch(size_t count) override
    {
        if (failed_) throw core::Error(QStringLiteral("The rows of the report could not all be read."));
        if (done_) return false;
        // A reading asked for while another is halfway through a step of the statement (from an
        // event its progress let run) reads nothing this time: stepping the statement from
        // within its own step loses and mixes up rows.
        if (fetching_) return true;
        fetching_ = true;
        const auto ended = qScopeGuard([this] { fetching_ = false; });
        try {
            if (!query_) {
                if (few()) {
                    // Every row in this one call: the statement ends (and lets go of the file)
                    // before any value is converted, laid out or shown.
                    take(reader_.readAll(plan_.sql, plan_.binds));
                    return false;
                }
                const FetchPlan copied = copyRows(reader_, plan_, made_);
                query_.emplace(reader_.query(copied.sql, copied.binds));
            }
            const int n = static_cast<int>(plan_.columns.size());
            QVariantList row;
            row.resize(n);
            for (size_t k = 0; k < count; ++k) {
                if (!query_->next()) {
                    const QSqlError error = query_->raw().lastError();
                    if (error.isValid()) throw db::DbError::from(error);
                    query_.reset();
                    made_.dropAll();
                    done_ = true;
                    rows_.finish();
                    return false;
                }
                for (int i = 0; i < n; ++i) row[i] = query_->value(i);
                rows_.append(row);
            }
        } catch (const db::DbError& e) {
            query_.reset();
            made_.dropAll();
            failed_ = true;
            // Only a Cancel stops a statement halfway (the progress tick of its work).
            if (e.isInterrupt()) throw core::Cancelled();
            throw;
        } catch (...) {
            query_.reset();
            made_.dropAll();
            failed_ = true;
            throw;
        }
        return true;
    }
    bool atEnd() const override { return done_; }
    size_t size() const override { return rows_.size(); }
    QVariant value(size_t row, int column) const override { return rows_.value(row, column); }
    core::Money money(size_t row, int column) const override { return rows_.money(row, column); }
    bool same(size_t a, size_t b, int column) const override { return rows_.same(a, b, column); }
    size_t memoryBytes() const override { return rows_.memoryBytes(); }

private:
    // True when the report has at most FewRows rows (counted without their order: a long report
    // is not sorted twice).
    bool few() { return !reader_.exists(plan_.moreThanFewSql, plan_.moreThanFewBinds); }
    // Every row of the report, read with the file let go: into the rows held, which are then done.
    void take(const db::RawRows& read)
    {
        QVariantList row;
        row.resize(read.columnCount());
        for (size_t r = 0; r < read.size(); ++r) {
            for (int i = 0; i < read.columnCount(); ++i) row[i] = read.value(r, i);
            rows_.append(row);
        }
        done_ = true;
        rows_.finish();
    }

    // The company connection, which keeps its reader.
    std::shared_ptr<db::Connection> db_;
    db::Connection& reader_;
    FetchPlan plan_;
    std::optional<db::Query> query_;
    RowSet rows_;
    TemporaryTables made_;
    bool done_ = false;
    bool failed_ = false;
    bool fetching_ = false;
};

class QueryRows : public RowSource {
public:
    QueryRows(std::shared_ptr<db::Connection> db, db::Connection& reader, FetchPlan plan)
        : db_(std::move(db)), reader_(reader), plan_(std::move(plan))
    {}
    const QStringList& columns() const override { return plan_.columns; }
    std::shared_ptr<RowCursor> open() const override { return std::make_shared<QueryCursor>(db_, reader_, plan_); }
    db::Connection* connection() const override { return &reader_; }

private:
    std::shared_ptr<db::Connection> db_;
    db::Connection& reader_;
    FetchPlan plan_;
};

// Rows a window read into memory, in the definition's order, without the rows the selections
// leave out: row i of a reading is row order[i] of the window's rows.
class MemoryCursor : public RowCursor {
public:
    MemoryCursor(std::shared_ptr<const RowSet> set, const std::vector<size_t>& order) : set_(std::move(set)), order_(order) {}
    bool fetch(size_t) override { return false; }
    bool atEnd() const override { return true; }
    size_t size() const override { return order_.size(); }
    QVariant value(size_t row, int column) const override { return set_->value(order_[row], column); }
    core::Money money(size_t row, int column) const override { return set_->money(order_[row], column); }
    bool same(size_t a, size_t b, int column) const override { return set_->same(order_[a], order_[b], column); }
    size_t memoryBytes() const override { return 0; }  // the window's rows

private:
    std::shared_ptr<const RowSet> set_;
    const std::vector<size_t>& order_;
};

class MemoryRows : public RowSource, public std::enable_shared_from_this<MemoryRows> {
public:
    MemoryRows(std::shared_ptr<const RowSet> set, const std::vector<Selection>& selections, const QList<OrderKey>& orderBy)
        : set_(std::move(set))
    {
        const RowSet& rows = *set_;
        // The definition's order also holds for rows a window put together in memory.
        struct Key {
            int column;
            bool descending, first, last;
            QString equals;
        };
        std::vector<Key> keys;
        for (const OrderKey& k : orderBy) {
            const int c = rows.columnIndex(k.column);
            if (c < 0)
                throw core::Error(QStringLiteral("The report is ordered by \"%1\", which its rows do not have.").arg(k.column));
            keys.push_back({c, k.descending, k.first, k.last, k.equals});
        }
        // The columns the selections name, found once.
        QHash<QString, int> named;
        const auto valueOf = [&](size_t row) {
            return [&, row](const QString& column) {
                auto it = named.constFind(column);
                if (it == named.cend()) it = named.insert(column, rows.columnIndex(column));
                return rows.value(row, *it);
            };
        };
        order_.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            bool keep = true;
            for (const Selection& s : selections) keep = keep && s.matches(valueOf(i));
            if (keep) order_.push_back(i);
        }
        if (keys.empty()) return;
        // A "first" key ranks its rows 0 and the others 1, a "last" key the other way round.
        const auto rank = [&](const Key& k, size_t row) {
            return (rows.value(row, k.column).toString() == k.equals) == k.first ? 0 : 1;
        };
        const auto before = [&](size_t x, size_t y) {
            for (const Key& k : keys) {
                const int d = k.first || k.last ? (rows.same(x, y, k.column) ? 0 : rank(k, x) - rank(k, y))
                                                : rows.compare(x, y, k.column) * (k.descending ? -1 : 1);
                if (d != 0) return d < 0;
            }
            return false;
        };
        // Rows read from the file come in the definition's order already (its statement sorts
        // them): checked in one pass, and sorted only when they are not.
        if (!std::is_sorted(order_.begin(), order_.end(), before)) std::stable_sort(order_.begin(), order_.end(), before);
    }
    const QStringList& columns() const override { return set_->columns(); }
    std::shared_ptr<RowCursor> open() const override
    {
        // The cursor keeps this source (and so its order) alive as long as it reads.
        struct Held : MemoryCursor {
            Held(std::shared_ptr<const MemoryRows> source)
                : MemoryCursor(source->set_, source->order_), source_(std::move(source))
            {}
            std::shared_ptr<const MemoryRows> source_;
        };
        return std::make_shared<Held>(shared_from_this());
    }

private:
    std::shared_ptr<const RowSet> set_;
    std::vector<size_t> order_;
};

// The names a lookup or label may give its column.
const QRegularExpression& columnNameRx()
{
    static const QRegularExpression rx(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return rx;
}

SelectionSource selectionSourceOf(const ReportDefinition& def, const QStringList& columns)
{
    SelectionSource s;
    s.table = def.source.name;
    s.aliases = def.source.aliases;
    s.columns = columns;
    return s;
}

}  // namespace

QString textStart(const QString& text)
{
    constexpr qsizetype Shown = 40;
    return text.size() <= Shown ? text : text.left(Shown) + QStringLiteral("…");
}

std::optional<Column::Format> fieldFormat(const QString& name)
{
    if (name == u"money") return Column::Format::Money;
    if (name == u"date") return Column::Format::Date;
    if (name == u"integer") return Column::Format::Integer;
    if (name == u"text") return Column::Format::Text;
    return std::nullopt;
}

CalcError::CalcError(const QString& calcStart, const QString& fault)
    : core::Error(QStringLiteral("The report's calculation \"%1\" %2.").arg(calcStart, fault)), start(calcStart), why(fault)
{}

namespace {

// Reads the terms of a calculation from `at` on, up to its end or (inside shown(...)) the
// closing parenthesis, which it leaves for the caller. Each character is looked at once or twice.
class CalcParser {
public:
    explicit CalcParser(const QString& text) : text_(text)
    {
        if (text_.size() > MaxCalcLength)
            throw CalcError(
                textStart(text_),
                QStringLiteral("is longer than %1 characters").arg(core::Money::fromUnits(MaxCalcLength).format(u"#,##0")));
    }

    std::vector<CalcTerm> terms(bool inner)
    {
        std::vector<CalcTerm> out;
        for (;;) {
            skipBlanks();
            if (at_ >= text_.size() || (inner && text_[at_] == u')')) break;
            CalcTerm t;
            if (text_[at_] == u'+' || text_[at_] == u'-') {
                t.minus = text_[at_] == u'-';
                ++at_;
                skipBlanks();
            } else if (!out.empty()) {
                fail();  // every term but the first needs its sign
            }
            term(t);
            out.push_back(std::move(t));
        }
        if (out.empty()) {
            if (!inner) throw CalcError(QString(), QStringLiteral("is empty"));
            fail();
        }
        return out;
    }

    bool atEnd()
    {
        skipBlanks();
        return at_ >= text_.size();
    }
    [[noreturn]] void fail() const
    {
        throw CalcError(textStart(text_), QStringLiteral("is not valid at character %1").arg(at_ + 1));
    }
    [[noreturn]] void fail(const QString& why) const
    {
        throw CalcError(textStart(text_), QStringLiteral("%1 (at character %2)").arg(why).arg(at_ + 1));
    }

private:
    void skipBlanks()
    {
        while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
    }
    QString word()
    {
        const qsizetype from = at_;
        while (at_ < text_.size() && (text_[at_].isLetterOrNumber() || text_[at_] == u'_') && text_[at_].unicode() < 128) ++at_;
        return text_.mid(from, at_ - from);
    }
    void expect(QChar c)
    {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) fail();
        ++at_;
    }
    bool digitAt(qsizetype i) const { return i < text_.size() && text_[i] >= u'0' && text_[i] <= u'9'; }
    // A number: digits, and a "." with digits. It is an amount, or the calculation is refused.
    bool number(CalcTerm& t)
    {
        if (!digitAt(at_)) return false;
        const qsizetype from = at_;
        while (digitAt(at_)) ++at_;
        if (at_ < text_.size() && text_[at_] == u'.' && digitAt(at_ + 1)) {
            ++at_;
            while (digitAt(at_)) ++at_;
        }
        const QStringView digits = QStringView(text_).mid(from, at_ - from);
        const std::optional<core::Money> value = core::Money::parse(digits);
        if (!value) {
            const qsizetype end = at_;
            at_ = from;  // the notice points at the number
            fail(QStringLiteral("holds the number %1, which %2")
                     .arg(textStart(QStringView(text_).mid(from, end - from).toString()),
                          core::Money::hasMoreDecimals(digits)
                              ? QStringLiteral("has more than four decimals")
                              : QStringLiteral("is beyond the amount limit (99,999,999,999.9999)")));
        }
        t.kind = CalcTerm::Kind::Number;
        t.number = *value;
        return true;
    }
    void term(CalcTerm& t)
    {
        if (number(t)) return;
        const qsizetype start = at_;
        const QString fn = word();
        static const QHash<QString, CalcTerm::Kind> kinds{
            {QStringLiteral("sum"), CalcTerm::Kind::Sum},      {QStringLiteral("stored"), CalcTerm::Kind::Stored},
            {QStringLiteral("exact"), CalcTerm::Kind::Exact},  {QStringLiteral("field"), CalcTerm::Kind::Field},
            {QStringLiteral("shown"), CalcTerm::Kind::Shown},  {QStringLiteral("formula"), CalcTerm::Kind::Formula},
            {QStringLiteral("groups"), CalcTerm::Kind::Groups}};
        const auto kind = kinds.constFind(fn);
        if (kind == kinds.cend()) {
            at_ = start;  // the error points at the unknown word, not past it
            fail();
        }
        t.kind = *kind;
        expect(u'(');
        skipBlanks();
        // shown(name) is a row's field as printed; shown(terms) rounds what the terms add up to.
        const qsizetype before = at_;
        const QString name = word();
        skipBlanks();
        if (!name.isEmpty() && at_ < text_.size() && text_[at_] == u')') {
            t.name = name;
            ++at_;
            return;
        }
        if (t.kind != CalcTerm::Kind::Shown) fail();
        // Nested deeper than a definition needs: refused before it could exhaust the stack.
        at_ = before;
        if (depth_ >= MaxCalcDepth) fail(QStringLiteral("is nested more than %1 deep").arg(MaxCalcDepth));
        t.kind = CalcTerm::Kind::Rounded;
        ++depth_;
        t.terms = terms(true);
        --depth_;
        expect(u')');
    }

    const QString& text_;
    qsizetype at_ = 0;
    int depth_ = 0;
};

}  // namespace

std::vector<CalcTerm> parseCalc(const QString& text)
{
    CalcParser parser(text);
    std::vector<CalcTerm> terms = parser.terms(false);
    if (!parser.atEnd()) parser.fail();
    return terms;
}

void forEachCalcTerm(const std::vector<CalcTerm>& terms, const std::function<void(const CalcTerm&)>& visit)
{
    for (const CalcTerm& t : terms) {
        visit(t);
        forEachCalcTerm(t.terms, visit);
    }
}

bool formulaTestHolds(const ReportDefinition& def, const Condition& c, const QHash<QString, QString>& values)
{
    if (!c.hasFormulaTest()) return true;
    const FormulaField* f = def.formula(c.formula);
    const QString v = f ? values.value(f->name) : QString();
    if (!c.in.isEmpty() && !c.in.contains(v)) return false;
    if (!c.notIn.isEmpty() && c.notIn.contains(v)) return false;
    if (c.notEmpty && v.trimmed().isEmpty()) return false;
    return true;
}

FetchPlan planFetch(db::Connection& db, const ReportDefinition& def, const QString& selectionText, const QString& user,
                    const QStringList& furtherSelections, const QStringList* only)
{
    // With `only`: the columns read are those, and the computed ones the rows are ordered by.
    const auto wantedColumn = [&](const QString& c) { return !only || only->contains(c, Qt::CaseInsensitive); };
    const auto wantedComputed = [&](const QString& name) {
        bool ordersBy = false;
        for (const OrderKey& k : def.source.orderBy) ordersBy = ordersBy || k.column.compare(name, Qt::CaseInsensitive) == 0;
        return ordersBy || wantedColumn(name);
    };
    const QString source = knownSource(def, def.source.name);
    const QStringList all = columnsOf(db, source);
    const QString where = QStringLiteral("\"%1\"").arg(source);

    FetchPlan plan;
    QStringList select;
    const QStringList wanted = def.source.columns.isEmpty() ? all : def.source.columns;
    for (const QString& c : wanted) {
        const QString col = canonical(def, all, c, where);
        if (plan.columns.contains(col, Qt::CaseInsensitive) || !wantedColumn(col)) continue;
        plan.columns << col;
        select << QStringLiteral("s.") + db::sql::quotedName(col);
    }
    int li = 0;
    QString joins;
    QHash<QString, QString> primaryKeys;
    for (const Lookup& l : def.source.lookups) {
        const QString table = knownSource(def, l.table);
        const QStringList lcols = columnsOf(db, table);
        const QString lwhere = QStringLiteral("\"%1\"").arg(table);
        const QString alias = QStringLiteral("l%1").arg(li++);
        if (plan.columns.contains(l.name, Qt::CaseInsensitive) || all.contains(l.name, Qt::CaseInsensitive))
            def.refuse(QStringLiteral("has the lookup \"%1\", which has the name of a column.").arg(l.name));
        if (!columnNameRx().match(l.name).hasMatch())
            def.refuse(QStringLiteral("has the lookup \"%1\", whose name is not valid.").arg(l.name));
        const QString matches = db::sql::quotedName(canonical(def, all, l.matches, where));
        const QString column = db::sql::quotedName(canonical(def, lcols, l.column, lwhere));
        const QString key = canonical(def, lcols, l.key, lwhere);
        if (!wantedComputed(l.name)) continue;
        // A key that is its table's primary key matches at most one row: the lookup is a join,
        // which the database steps through at less cost than a subquery per row. Any other key
        // keeps the subquery, which takes the first match and never repeats a row.
        if (!primaryKeys.contains(table)) primaryKeys.insert(table, primaryKeyOf(db, table));
        QString value;
        if (primaryKeys.value(table).compare(key, Qt::CaseInsensitive) == 0) {
            joins += QStringLiteral(" LEFT JOIN %1 AS %2 ON %2.%3 = s.%4")
                         .arg(db::sql::quotedName(table), alias, db::sql::quotedName(key), matches);
            value = QStringLiteral("%1.%2").arg(alias, column);
        } else {
            value = QStringLiteral("(SELECT %1.%2 FROM %3 AS %1 WHERE %1.%4 = s.%5)")
                        .arg(alias, column, db::sql::quotedName(table), db::sql::quotedName(key), matches);
        }
        // With fallback, a value without a matching row is the source column's own text.
        select << (l.fallback ? QStringLiteral("COALESCE(%1, s.%2)").arg(value, matches) : value) + QStringLiteral(" AS ") +
                      db::sql::quotedName(l.name);
        plan.columns << l.name;
    }

    int lbi = 0;
    for (const Label& l : def.source.labels) {
        if (plan.columns.contains(l.name, Qt::CaseInsensitive) || all.contains(l.name, Qt::CaseInsensitive))
            def.refuse(QStringLiteral("has the label \"%1\", which has the name of a column.").arg(l.name));
        if (!columnNameRx().match(l.name).hasMatch())
            def.refuse(QStringLiteral("has the label \"%1\", whose name is not valid.").arg(l.name));
        if (!wantedComputed(l.name)) continue;
        // CASE WHEN <case> THEN :lb0 ... ELSE <from> END; the cases are selections, bound.
        QString expr = QStringLiteral("CASE");
        for (const Label::Case& c : l.cases) {
            const Selection sel = definitionSelection(def, c.when, selectionSourceOf(def, all));
            if (sel.empty()) def.refuse(QStringLiteral("has a case of the label \"%1\" without a condition.").arg(l.name));
            const QString text = QStringLiteral(":lb%1").arg(lbi++);
            expr += QStringLiteral(" WHEN ") + sel.toSql(plan.binds, QStringLiteral("s.")) + QStringLiteral(" THEN ") + text;
            plan.binds.append({text, c.text});
        }
        select << expr + QStringLiteral(" ELSE s.%1 END AS %2")
                             .arg(db::sql::quotedName(canonical(def, all, l.from, where)), db::sql::quotedName(l.name));
        plan.columns << l.name;
    }

    QStringList conditions;
    const qsizetype conditionBinds = plan.binds.size();
    if (!def.source.userColumn.isEmpty()) {
        conditions << QStringLiteral("s.%1 = :user").arg(db::sql::quotedName(canonical(def, all, def.source.userColumn, where)));
        plan.binds.append({QStringLiteral(":user"), user});
    }
    std::vector<Selection> selections;
    selections.push_back(Selection::parse(selectionText, selectionSourceOf(def, all)));
    for (const QString& text : furtherSelections)
        selections.push_back(definitionSelection(def, text, selectionSourceOf(def, all)));
    for (const Selection& sel : selections)
        if (!sel.empty()) conditions << u'(' + sel.toSql(plan.binds, QStringLiteral("s.")) + u')';
    const QString whereClause =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    plan.moreThanFewSql =
        QStringLiteral("SELECT 1 FROM %1 AS s%2 LIMIT 1 OFFSET :few").arg(db::sql::quotedName(source), whereClause);
    plan.moreThanFewBinds = plan.binds.mid(conditionBinds);
    plan.moreThanFewBinds.append({QStringLiteral(":few"), qint64(FewRows)});

    QStringList order;
    int oi = 0;
    const auto keyExpr = [&](const OrderKey& k) {
        // A lookup is ordered by its name, a source column by its qualified name.
        if (plan.columns.contains(k.column, Qt::CaseInsensitive) && !all.contains(k.column, Qt::CaseInsensitive))
            return db::sql::quotedName(canonical(def, plan.columns, k.column, where));
        return QStringLiteral("s.") + db::sql::quotedName(canonical(def, all, k.column, where));
    };
    const QList<OrderKey>& keys = def.source.orderBy;
    for (qsizetype i = 0; i < keys.size();) {
        const OrderKey& k = keys.at(i);
        const QString expr = keyExpr(k);
        if (!k.first && !k.last) {
            order << expr + (k.descending ? QStringLiteral(" DESC") : QString());
            ++i;
            continue;
        }
        // Rank keys in a row on one column, each for its own value ("first" O, "last" R), are
        // one sort key: each row's place under all of them as one small number. The database
        // carries every sort key with each row and compares them pair by pair, so a second key
        // costs the sort of a long report some per cent more.
        QList<OrderKey> run{k};
        QStringList values{k.equals};
        while (i + run.size() < keys.size()) {
            const OrderKey& next = keys.at(i + run.size());
            if (!(next.first || next.last) || next.column.compare(k.column, Qt::CaseInsensitive) != 0 ||
                values.contains(next.equals))
                break;
            run << next;
            values << next.equals;
        }
        i += run.size();
        // Under key j a row ranks 0 or 1: a "first" key ranks its value's rows 0, a "last" key 1.
        // A row of the run's value v ranks as a row of no value except under v's own key. Its
        // number is the place of its ranks, read key by key, among those of each value and of
        // no value. The CASE takes a row's first matching value: where "=" lets one row match
        // two values (a column compared without letter case), both orders first differ at the
        // same key, so the order is the same.
        const auto ranks = [&](qsizetype matched) {
            QList<int> r;
            for (qsizetype j = 0; j < run.size(); ++j) r << (run.at(j).first ? (j == matched ? 0 : 1) : (j == matched ? 1 : 0));
            return r;
        };
        QList<QList<int>> places{ranks(-1)};
        for (qsizetype j = 0; j < run.size(); ++j) places << ranks(j);
        QList<QList<int>> sorted = places;
        std::sort(sorted.begin(), sorted.end());
        QString rank = QStringLiteral("CASE");
        for (qsizetype j = 0; j < run.size(); ++j) {
            const QString name = QStringLiteral(":o%1").arg(oi++);
            rank += QStringLiteral(" WHEN %1 = %2 THEN %3").arg(expr, name, QString::number(sorted.indexOf(places.at(j + 1))));
            plan.binds.append({name, run.at(j).equals});
        }
        order << rank + QStringLiteral(" ELSE %1 END").arg(QString::number(sorted.indexOf(places.at(0))));
    }

    // Rows that tie on every key come in the order they were written, as rows held in memory do
    // (a stable sort): a work table's fill writes them in the order the report wants them.
    if (!order.isEmpty() && isTable(source)) order << QStringLiteral("s.rowid");

    plan.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
               db::sql::quotedName(source) + QStringLiteral(" AS s") + joins + whereClause;
    plan.probeSql = plan.sql + QStringLiteral(" LIMIT 1");
    if (!order.isEmpty()) plan.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return plan;
}

void RowSource::forEach(const std::function<void(const QVariantList&)>& visit) const
{
    const std::shared_ptr<RowCursor> rows = open();
    const int n = static_cast<int>(columns().size());
    QVariantList row;
    row.resize(n);
    for (size_t at = 0;; ++at) {
        while (at >= rows->size() && rows->fetch(4096)) {}
        if (at >= rows->size()) break;
        for (int i = 0; i < n; ++i) row[i] = rows->value(at, i);
        visit(row);
    }
}

void RowCursor::readAll(core::Progress* progress)
{
    const QString what = QString::fromLatin1(ReadingRowsText);
    while (!atEnd()) {
        const size_t had = size();
        if (fetch(RowBatch) && size() == had)
            throw core::Error(QStringLiteral("The rows of the report are being read by other work."));
        if (progress) progress->step(what, qint64(size()), 0);
    }
}

namespace {

// Every row of a fetch statement, read into memory.
std::shared_ptr<RowSet> readRows(db::Connection& db, const FetchPlan& plan, core::Progress* progress)
{
    auto set = std::make_shared<RowSet>(plan.columns);
    db::Query q = db.query(plan.sql, plan.binds);
    const QString what = QString::fromLatin1(ReadingRowsText);
    QVariantList row;
    row.resize(plan.columns.size());
    while (q.next()) {
        for (int i = 0; i < plan.columns.size(); ++i) row[i] = q.value(i);
        set->append(row);
        if (progress && set->size() % RowBatch == 0) progress->step(what, qint64(set->size()), 0);
    }
    if (q.raw().lastError().isValid()) throw db::DbError::from(q.raw().lastError());
    set->finish();
    return set;
}

// Inside the fill's read transaction: makes every table that the statement of the report's rows
// reads a table of the reader's temporary storage, so that the rows are read once the company
// file is let go. The tables the fill wrote are stand-ins already; a table a lookup reads gets
// its stand-in (a copy of its rows). A report that reads a view of the file instead has the rows
// of `selection` copied (copyRows); the statement that reads the copy is returned then.
std::optional<FetchPlan> keepForReading(db::Connection& reader, const ReportDefinition& def, const QString& user,
                                        const QString& selection, TemporaryTables& made)
{
    QStringList read{knownSource(def, def.source.name)};
    for (const Lookup& l : def.source.lookups) read << knownSource(def, l.table);
    bool views = false;
    for (const QString& name : std::as_const(read)) views = views || !isTable(name);
    if (views) return copyRows(reader, planFetch(reader, def, selection, user), made);
    for (const QString& table : std::as_const(read)) {
        if (made.contains(table)) continue;
        db::standIn(reader, table);
        made.add(table);
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<RowSet> fetchRows(db::Connection& db, const ReportDefinition& def, const QString& user, core::Progress* progress)
{
    return readRows(db, planFetch(db, def, QString(), user), progress);
}

std::shared_ptr<RowSet> ReportFill::run(db::Connection& db, const ReportDefinition& def, const QString& user,
                                        const QStringList& writes, const Fill& fill,
                                        const std::function<void(RowSet&)>& addColumns, core::Progress* progress,
                                        const QString& selection)
{
    db::Connection& reader = db.reportReader();
    dropStandInsLeftBehind(reader);
    // Declared first, so it goes last: the stand-ins and copies go once the rows are read, or
    // with a failure, after the transaction has rolled back.
    TemporaryTables made(reader);
    std::optional<FetchPlan> copied;
    {
        // Every read of the company file in one read transaction: one state of the books.
        db::ReadTransaction t(reader);
        for (const QString& table : writes) {
            db::standIn(reader, table);
            made.add(table);
        }
        if (fill) fill(reader);
        copied = keepForReading(reader, def, user, selection, made);
        // The file let go, the temporary tables kept: another user's store waits at most for
        // this fill, not for the reading of its rows.
        t.keep();
    }
    std::shared_ptr<RowSet> rows = copied ? readRows(reader, *copied, progress) : fetchRows(reader, def, user, progress);
    if (addColumns) addColumns(*rows);
    return rows;
}

// Builds prepared reports; a friend of PreparedReport.
class ReportBuilder {
public:
    static std::shared_ptr<PreparedReport> build(std::shared_ptr<db::Connection> db, const ReportDefinition& def,
                                                 const QStringList& formulaTexts, const QString& selection,
                                                 const ReportContext& ctx, std::shared_ptr<const RowSet> memoryRows)
    {
        auto r = std::make_shared<PreparedReport>();
        r->def_ = def;
        r->ctx_ = ctx;

        if (formulaTexts.size() > 4) throw core::Error(QStringLiteral("A report takes at most four formulas."));
        for (const FormulaField& f : def.formulas) r->formulas_.insert(f.name, f.defaultValue);
        for (const QString& text : formulaTexts) {
            const Formula::Parsed p = Formula::parse(text);
            const FormulaField* f = def.formula(p.name);
            if (!f) def.refuse(QStringLiteral("has no formula field \"%1\".").arg(p.name));
            r->formulas_.insert(f->name, f->singleBlanks ? p.value.simplified() : p.value);
        }

        // The definition's own filters for the formula values of this run.
        QStringList filters;
        if (!def.source.where.isEmpty()) filters << def.source.where;
        for (const FormulaFilter& f : def.source.formulaFilters)
            if (formulaTestHolds(def, f.condition, r->formulas_)) filters << f.where;

        QStringList columns;
        std::optional<FetchPlan> plan;
        db::Connection* reader = nullptr;
        std::vector<Selection> selections;
        if (memoryRows) {
            columns = memoryRows->columns();
            // The caller's selection names source columns only, as on the database.
            QStringList sourceColumns = columns;
            const auto notSource = [&](const QString& name) {
                sourceColumns.removeIf([&](const QString& c) { return c.compare(name, Qt::CaseInsensitive) == 0; });
            };
            for (const Lookup& l : def.source.lookups) notSource(l.name);
            for (const Label& l : def.source.labels) notSource(l.name);
            SelectionSource s = selectionSourceOf(def, sourceColumns);
            selections.push_back(Selection::parse(selection, s));
            for (const QString& text : filters) selections.push_back(definitionSelection(def, text, s));
        } else {
            if (!db) throw core::Error(QStringLiteral("No company file is open."));
            // Every statement of the report on the report reader; the statement of its rows runs
            // when they are first read (the preview reads them all before it shows anything).
            reader = &db->reportReader();
            plan = planFetch(*reader, def, selection, ctx.user, filters);
            columns = plan->columns;
        }

        // The columns the report shows, groups, sums or tests: the only ones read from the file.
        QStringList used;
        QSet<QString> usedOnce;  // the same, to look a name up in
        const auto use = [&](const QString& name) {
            const QString c = canonical(def, columns, name, QStringLiteral("the report's rows"));
            if (!usedOnce.contains(c)) {
                usedOnce.insert(c);
                used << c;
            }
        };
        const auto useColumnsOf = [&](const Selection& sel) {
            std::function<void(const SelectionExpr*)> walk = [&](const SelectionExpr* e) {
                if (!e) return;
                if (e->kind == SelectionExpr::Kind::Compare || e->kind == SelectionExpr::Kind::Between) use(e->column);
                for (const auto& child : e->children) walk(child.get());
            };
            walk(sel.root());
        };

        // Everything the bands and styles name must exist.
        const SelectionSource rowSource = selectionSourceOf(def, columns);
        auto addCondition = [&](const Condition& c) {
            if (c.hasFormulaTest() && !def.formula(c.formula))
                def.refuse(QStringLiteral("names the formula \"%1\", which it does not define.").arg(c.formula));
            if (!c.when.isEmpty() && !r->conditions_.contains(c.when)) {
                auto sel = std::make_shared<Selection>(definitionSelection(def, c.when, rowSource));
                useColumnsOf(*sel);
                r->conditions_.insert(c.when, sel);
            }
        };
        auto checkText = [&](const QString& text) {
            static const QRegularExpression rx(QStringLiteral("\\{([A-Za-z]+)(?::([^{}]*))?\\}"));
            for (auto it = rx.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                const QString kind = m.captured(1);
                const QString arg = m.captured(2);
                if (kind == u"formula") {
                    if (!def.formula(arg))
                        def.refuse(QStringLiteral("shows the formula \"%1\", which it does not define.").arg(arg));
                } else if (kind == u"field") {
                    const qsizetype colon = arg.indexOf(u':');
                    use(colon < 0 ? arg : arg.left(colon));
                    if (colon >= 0 && !fieldFormat(arg.mid(colon + 1)))
                        def.refuse(QStringLiteral("shows a field as \"%1\", which is no format (money, date, integer, text).")
                                       .arg(arg.mid(colon + 1)));
                } else if (kind == u"sum") {
                    use(arg);
                } else if (kind == u"calc") {
                    forEachCalcTerm(parseCalc(arg), [&](const CalcTerm& t) {
                        if (t.kind == CalcTerm::Kind::Sum || t.kind == CalcTerm::Kind::Stored ||
                            t.kind == CalcTerm::Kind::Exact || t.kind == CalcTerm::Kind::Field ||
                            t.kind == CalcTerm::Kind::Shown || t.kind == CalcTerm::Kind::Groups) {
                            use(t.name);
                        } else if (t.kind == CalcTerm::Kind::Formula) {
                            const FormulaField* f = def.formula(t.name);
                            if (!f)
                                def.refuse(
                                    QStringLiteral("calculates with the formula \"%1\", which it does not define.").arg(t.name));
                            if (!core::Money::parseOrZero(r->formulas_.value(f->name)))
                                throw core::Error(QStringLiteral("The formula %1 ('%2') is no amount.")
                                                      .arg(f->name, r->formulas_.value(f->name)));
                        }
                    });
                } else if (kind != u"title" && kind != u"company" && kind != u"page" && kind != u"pages" && kind != u"docPage" &&
                           kind != u"docPages" && kind != u"today" && kind != u"user" && kind != u"count") {
                    def.refuse(QStringLiteral("uses the unknown placeholder \"{%1}\".").arg(kind));
                }
            }
        };
        auto checkLines = [&](const QList<Line>& lines) {
            for (const Line& l : lines) {
                addCondition(l.condition);
                checkText(l.text);
                if (!l.condition.notZero.isEmpty()) checkText(QStringLiteral("{calc:%1}").arg(l.condition.notZero));
            }
        };
        checkLines(def.reportHeader);
        checkLines(def.pageHeader);
        checkLines(def.pageFooter);
        checkLines(def.reportFooter);
        checkLines(def.aboveGrandTotals);
        for (const Group& g : def.groups) {
            use(g.by);
            checkLines(g.header);
            checkLines(g.footer);
        }
        for (const Column& c : def.columns) {
            if (!c.field.isEmpty()) use(c.field);
            for (const QString& a : c.running.add) use(a);
            for (const QString& s : c.running.subtract) use(s);
        }
        for (const RowStyle& s : def.rowStyles) addCondition(s.condition);

        if (memoryRows) {
            r->rows_ = std::make_shared<MemoryRows>(std::move(memoryRows), selections, def.source.orderBy);
        } else {
            // A table or view of the company file read as it is stores its amounts itself (a view's
            // column that is a table's column has that column's type): a value of an amount column
            // that is no amount is the file's fault, named with its row's key where it has one.
            const QString source = def.source.name;
            if (!db::isWorkTable(source)) {
                PreparedReport::StoredSource stored;
                stored.file = db->path();
                stored.table = source;
                stored.view = !isTable(source);
                for (db::Query q = reader->query(QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"),
                                                 {{QStringLiteral(":t"), source}});
                     q.next();)
                    if (numericType(q.text(QStringLiteral("type"))))
                        stored.amounts.insert(q.text(QStringLiteral("name")).toLower());
                stored.key = stored.view ? QString() : primaryKeyOf(*reader, source);
                const auto key = std::find_if(columns.cbegin(), columns.cend(), [&](const QString& c) {
                    return !stored.key.isEmpty() && c.compare(stored.key, Qt::CaseInsensitive) == 0;
                });
                stored.key = key == columns.cend() ? QString() : *key;
                if (!stored.key.isEmpty()) use(stored.key);
                r->stored_ = stored;
            }
            // A report that names no column still reads its rows (it counts them).
            if (used.isEmpty() && !columns.isEmpty()) used << columns.first();
            r->rows_ = std::make_shared<QueryRows>(db, *reader, planFetch(*reader, def, selection, ctx.user, filters, &used));
        }
        return r;
    }
};

std::shared_ptr<PreparedReport> prepareReport(std::shared_ptr<db::Connection> db, const ReportDefinition& def,
                                              const QStringList& formulaTexts, const QString& selection, const ReportContext& ctx,
                                              std::shared_ptr<const RowSet> memoryRows)
{
    return ReportBuilder::build(std::move(db), def, formulaTexts, selection, ctx, std::move(memoryRows));
}

}  // namespace reports
