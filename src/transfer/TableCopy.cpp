#include "transfer/TableCopy.h"

#include "core/DateText.h"
#include "core/Money.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/TemporaryFiles.h"
#include "db/Transaction.h"
#include "shell/UserAccounts.h"
#include "transfer/KeyClashes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <optional>
#include <string_view>

namespace transfer {
namespace {

// The amount limit: every stored amount stays within it, so that it round-trips exactly.
constexpr int64_t LimitRaw = 999'999'999'999'999;  // 99,999,999,999.9999 in ten-thousandths
constexpr const char* TooLargeText = "The amount is too large.";

std::vector<Column> lineColumns(std::initializer_list<Column> extra)
{
    std::vector<Column> c{
        {"dDate", Value::Date},     {"tMemo", Value::Text},
        {"tItemCode", Value::Text}, {"tItemName", Value::Text},
        {"tCustcode", Value::Text}, {"tQuantity", Value::Amount},
        {"tProID", Value::Text},    {"tuNit", Value::Text},
        {"tDesc", Value::Name},     {"tPRate", Value::Amount},
        {"nAmount", Value::Amount}, {"nVouPost", Value::Flag},
        {"tuser", Value::Text},     {"tDescKey", Value::NameKey, "tDesc"},
    };
    c.insert(c.end(), extra);
    return c;
}

std::vector<Column> memoHeaderColumns()
{
    return {
        {"dDate", Value::Date},         {"tMemo", Value::Text},       {"tCustcode", Value::Text}, {"nBillTotal", Value::Amount},
        {"nDisPer", Value::Amount},     {"nDiscount", Value::Amount}, {"nVatPer", Value::Amount}, {"nVat", Value::Amount},
        {"nAtp", Value::Amount},        {"tf1", Value::Text},         {"tAccCode", Value::Text},  {"nBankPost", Value::Flag},
        {"nPaidAmount", Value::Amount}, {"nDueAdv", Value::Amount},   {"tProID", Value::Text},    {"tPgNo", Value::Text},
        {"tNote", Value::Text},         {"nPreDue", Value::Amount},   {"tuser", Value::Text},     {"tComCustName", Value::Text},
        {"PostFlag", Value::Flag},
    };
}

std::vector<Column> returnHeaderColumns()
{
    return {
        {"dDate", Value::Date},         {"tMemo", Value::Text},     {"tCustcode", Value::Text},    {"nBillTotal", Value::Amount},
        {"nDiscount", Value::Amount},   {"nAtp", Value::Amount},    {"tAccCode", Value::Text},     {"nBankPost", Value::Flag},
        {"nPaidAmount", Value::Amount}, {"nDueAdv", Value::Amount}, {"tProID", Value::Text},       {"tPgNo", Value::Text},
        {"tNote", Value::Text},         {"tuser", Value::Text},     {"tComCustName", Value::Text},
    };
}

std::vector<Command> makeCommands()
{
    using namespace db::tables;
    return {
        {1,
         "Company Info",
         ComInfo,
         "tName",
         KeyRule::FirstRowIntoEmpty,
         {{"tName", Value::Text},
          {"Address1", Value::Text},
          {"Address2", Value::Text},
          {"tcomm", Value::Text},
          {"tref", Value::Text},
          {"tTel", Value::Text},
          {"tFax", Value::Text},
          {"tEmail", Value::Text},
          {"nFys", Value::Zero},
          {"nVat", Value::Amount},
          {"tVatReg", Value::Dash},
          {"tPOSft", Value::Dash},
          {"CodeITEM", Value::Auto},
          {"CodeACC", Value::Auto}}},
        {2,
         "Chart Of Account",
         ChartOfAccount,
         "tCustcode",
         KeyRule::Key,
         {{"tCustcode", Value::Text},
          {"tName", Value::Text},
          {"tType", Value::Text},
          {"nParCode", Value::Text},
          {"tAddress", Value::Text},
          {"nOpnBal", Value::Amount},
          {"nBalance", Value::Amount},
          {"tTel", Value::Text},
          {"tEmail", Value::Text},
          {"tStatus", Value::Flag},
          {"FixedMBudjet", Value::Amount},
          {"tActive", Value::Flag},
          {"nLevel", Value::Flag},
          {"nDisPer", Value::Amount},
          {"nCustType", Value::Flag},
          {"nEmp", Value::Zero}}},
        {3,
         "Item Cetagory",
         ItemGroup,
         "tGroupCode",
         KeyRule::Key,
         {{"tGroupCode", Value::Text},
          {"tGroupName", Value::Name},
          {"tuNit", Value::Pp},
          {"tGroupNameKey", Value::NameKey, "tGroupName"}}},
        {4,
         "Item List",
         Item,
         "tItemCode",
         KeyRule::Key,
         {{"tItemCode", Value::Text},
          {"tItemName", Value::Text},
          {"tGroupName", Value::Name},
          {"tuNit", Value::Name},
          {"npp", Value::Amount},
          {"nSalePrice", Value::Amount},
          {"nStockPrice", Value::Amount},
          {"tStock", Value::Amount},
          {"tOpnStock", Value::Amount},
          {"nReOrSize", Value::Amount},
          {"nReOrLabel", Value::Amount},
          {"nDiscount", Value::Amount},
          {"tGroupNameKey", Value::NameKey, "tGroupName"},
          {"tuNitKey", Value::NameKey, "tuNit"}}},
        {5, "Purchase List", Purchase, "tMemo", KeyRule::MemoLines, lineColumns({{"t1", Value::Text}})},
        {6, "Purchase Mst", PurchaseMst, "tMemo", KeyRule::Key, memoHeaderColumns(), Purchase},
        {7, "Purchase Ret List", PurRet, "tMemo", KeyRule::MemoLines, lineColumns({})},
        {8, "Purchase Ret Mst", PurRetMst, "tMemo", KeyRule::Key, returnHeaderColumns(), PurRet},
        {9, "Sale List", Sale, "tMemo", KeyRule::MemoLines, lineColumns({{"n1", Value::Amount}})},
        {10, "Sale Mst", SaleMst, "tMemo", KeyRule::Key, memoHeaderColumns(), Sale},
        {11, "Sale Ret List", SaleRet, "tMemo", KeyRule::MemoLines, lineColumns({{"extNUM1", Value::Amount}})},
        {12, "Sale Ret Mst", SaleRetMst, "tMemo", KeyRule::Key, returnHeaderColumns(), SaleRet},
        {13,
         "Transaction",
         Journal,
         "VoucherNo",
         KeyRule::Key,
         {{"TrnDate", Value::Date},
          {"TrnAccount", Value::Account},
          {"CtrlAccount", Value::Account},
          {"tProID", Value::Text},
          {"VoucherNo", Value::Text},
          {"Payee", Value::Text},
          {"ChequeNo", Value::Text},
          {"TrnDesc", Value::Text},
          {"Amount", Value::Amount},
          {"PostFlag", Value::Flag},
          {"vouflag", Value::Zero},
          {"nBankPost", Value::Flag},
          {"cRefNo", Value::Text},
          {"User", Value::Text}}},
        {14,
         "Pwd",
         Password,
         "tName",
         KeyRule::KeyAnyCase,
         {{"tStat", Value::Role}, {"tName", Value::Name}, {"tpass", Value::Password}}},
    };
}

bool readsSource(Value v)
{
    return v == Value::Text || v == Value::Name || v == Value::Amount || v == Value::Flag || v == Value::Date ||
           v == Value::Account || v == Value::Password || v == Value::Role;
}

QString quoted(const char* column) { return QLatin1Char('"') + QLatin1String(column) + QLatin1Char('"'); }

QString shownTable(const char* table) { return plainName(table); }

// Why a source value cannot be copied.
struct Fault {
    QString reason;
};

QString shownValue(const QVariant& v) { return QLatin1Char('"') + v.toString() + QLatin1Char('"'); }

// The ten-thousandths of a stored floating-point amount, judged on its 15-significant-digit
// form, so that the binary noise of a stored sum (0.1 + 0.2) is not taken for a fifth decimal.
int64_t amountOfDouble(double d, const QVariant& v)
{
    if (!std::isfinite(d)) throw Fault{QString::fromLatin1(TooLargeText)};
    // Nearly every value is the nearest double of a four-place decimal within the limit.
    if (std::fabs(d) < 1e11) {
        const auto r = static_cast<int64_t>(std::llround(d * 10000.0));
        if (std::llabs(r) <= LimitRaw && static_cast<double>(r) / 10000.0 == d) return r;
    }
    // Otherwise the decimal digits decide: d.dddddddddddddd e x.
    const QString e = QString::number(d, 'e', 14);
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    const int exponent = e.mid(at + 1).toInt();
    QString digitText = e.left(at);
    const bool negative = digitText.startsWith(QLatin1Char('-'));
    digitText.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    int64_t digits = digitText.toLongLong();  // fifteen digits
    if (exponent > 10) throw Fault{QString::fromLatin1(TooLargeText)};
    // The value in ten-thousandths is digits * 10^(exponent - 10).
    for (int k = exponent; k < 10; ++k) {
        if (digits % 10 != 0) throw Fault{QStringLiteral("%1 has more than four decimals.").arg(shownValue(v))};
        digits /= 10;
    }
    if (digits > LimitRaw) throw Fault{QString::fromLatin1(TooLargeText)};
    return negative ? -digits : digits;
}

QVariant amountValue(const QVariant& v)
{
    if (v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qlonglong n = v.toLongLong();
        if (n > LimitRaw / core::Money::Scale || n < -LimitRaw / core::Money::Scale)
            throw Fault{QString::fromLatin1(TooLargeText)};
        return n;
    }
    case QMetaType::Double: return core::Money::fromRaw(amountOfDouble(v.toDouble(), v)).toVariant();
    default: throw Fault{QStringLiteral("%1 is not a number.").arg(shownValue(v))};
    }
}

QVariant flagValue(const QVariant& v)
{
    if (v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<qlonglong>(d);
        break;
    }
    default: break;
    }
    throw Fault{QStringLiteral("%1 is not a whole number.").arg(shownValue(v))};
}

QVariant textValue(const QVariant& v) { return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString()); }

}  // namespace

QString plainName(const char* table)
{
    QString t = QString::fromLatin1(table);
    t.remove(QLatin1Char('"'));
    return t;
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = makeCommands();
    return all;
}

const Command& command(int number)
{
    for (const Command& c : commands())
        if (c.number == number) return c;
    throw core::Error(QStringLiteral("There is no copy command %1.").arg(number));
}

QString DayFirstToDateText(QStringView d)
{
    if (d.size() < 2) return d.toString();
    return d.right(2).toString() + d.mid(2, 2).toString() + d.left(2).toString();
}

DateOrder dateOrderOf(db::Connection& source)
{
    const QVariant order =
        source.scalar(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = :k").arg(QLatin1String(db::tables::Meta)),
                      {{QStringLiteral(":k"), QStringLiteral("date_order")}});
    if (order.isNull()) return DateOrder::YearFirst;
    if (order.toString() == QLatin1String("dmy")) return DateOrder::DayFirst;
    throw core::Error(QStringLiteral("The source file keeps its dates in an unknown order (\"%1\").").arg(order.toString()));
}

TableCopy::TableCopy(db::Connection& source, db::Connection& target, DateOrder order, core::PasswordHash::Strength strength)
    : source_(source), target_(target), order_(order), strength_(strength)
{}

int TableCopy::run(const Command& c)
{
    cancelled_ = false;
    at_ = {};
    // A copy sorts and journals in the program's temporary folder: with none usable it is refused
    // with the one notice before anything is read or written.
    db::TemporaryFolder::choose();
    try {
        return c.rule == KeyRule::FirstRowIntoEmpty ? copyCompanyInfo(c) : copyRows(c);
    } catch (const CopyCancelled&) {
        throw;
    } catch (const std::exception&) {
        // A statement the progress tick stopped fails as a database error; its transaction is
        // rolled back all the same.
        if (cancelled_) throw CopyCancelled();
        throw;
    }
}

void TableCopy::step(CopyStep::Stage stage, qint64 done, qint64 total)
{
    at_ = {stage, done, total};
    if (!tick()) throw CopyCancelled();
}

bool TableCopy::tick()
{
    if (!cancelled_ && progress_ && !progress_(at_)) cancelled_ = true;
    return !cancelled_;
}

namespace {

// Whether an account code names a row of the target's chart.
using AccountKnown = std::function<bool(const QString& code)>;

// Reads a command's source columns and turns each source row into the values to write.
class RowReader {
public:
    RowReader(db::Connection& source, const Command& c, DateOrder order, core::PasswordHash::Strength strength,
              AccountKnown accountKnown = {}, const QString& tail = {})
        : c_(c), order_(order), strength_(strength), accountKnown_(std::move(accountKnown))
    {
        QStringList read;
        for (const Column& col : c.columns) {
            if (!readsSource(col.value)) continue;
            if (QLatin1String(col.name) == QLatin1String(c.key)) keyIndex_ = static_cast<int>(read.size());
            read << quoted(col.name);
        }
        try {
            query_.emplace(
                source.query(QStringLiteral("SELECT %1 FROM %2%3").arg(read.join(u", "), QLatin1String(c.table), tail)));
        } catch (const db::DbError& e) {
            throw CopyError(QStringLiteral("Nothing was copied to %1: the source table cannot be read. %2")
                                .arg(shownTable(c.table), e.text()));
        }
    }

    bool next() { return query_->next(); }
    QString key() const { return keyIndex_ < 0 ? QString() : query_->value(keyIndex_).toString(); }

    // The values to write, in the command's column order; raises CopyError for a faulty value.
    QVariantList values()
    {
        QVariantList out;
        out.reserve(static_cast<qsizetype>(c_.columns.size()));
        int s = 0;
        for (const Column& col : c_.columns) {
            const QVariant v = readsSource(col.value) ? query_->value(s++) : QVariant();
            if (col.value == Value::NameKey) {
                out.append(keyOf(col, out));
                continue;
            }
            try {
                out.append(convert(col.value, v));
            } catch (const Fault& f) {
                throw CopyError(QStringLiteral("Nothing was copied to %1. Row \"%2\", column %3: %4")
                                    .arg(shownTable(c_.table), key(), QLatin1String(col.name), f.reason));
            }
        }
        return out;
    }

private:
    // The key of the name converted before it (a name that is missing keeps the column's default).
    QVariant keyOf(const Column& key, const QVariantList& converted) const
    {
        for (qsizetype i = 0; i < converted.size(); ++i)
            if (QLatin1String(c_.columns[static_cast<size_t>(i)].name) == QLatin1String(key.of))
                return converted[i].isNull() ? QVariant(QMetaType::fromType<QString>()) : core::nameKey(converted[i].toString());
        return {};
    }

    QVariant convert(Value kind, const QVariant& v) const
    {
        switch (kind) {
        case Value::Text: return textValue(v);
        case Value::Name: return v.isNull() ? textValue(v) : QVariant(core::nameText(v.toString()));
        case Value::Amount: return amountValue(v);
        case Value::Flag: return flagValue(v);
        case Value::Date: {
            // Six digits before the swap as after it: a shorter text would swap into a date.
            const QString text = v.toString();
            const QString stored = order_ == DateOrder::DayFirst ? DayFirstToDateText(text) : text;
            if (text.size() != 6 || !core::DateText::fromStored(stored).isValid())
                throw Fault{QStringLiteral("%1 is not a date.").arg(shownValue(v))};
            return stored;
        }
        case Value::Account: {
            // A row that names an account nowhere in the books would leave them unbalanced.
            const QString code = v.toString();
            if (!accountKnown_ || !accountKnown_(code))
                throw Fault{QStringLiteral("%1 is not in the chart of accounts.").arg(shownValue(v))};
            return code;
        }
        case Value::Password: {
            const QString text = v.toString();
            if (text.isEmpty() || text.startsWith(QLatin1String("$argon2id$"))) return text;
            return core::PasswordHash::hash(text, strength_);
        }
        case Value::Role:
            if (!shell::UserAccounts::roles().contains(v.toString()))
                throw Fault{QStringLiteral("%1 is not a role.").arg(shownValue(v))};
            return v.toString();
        case Value::Dash: return QStringLiteral("-");
        case Value::Auto: return QStringLiteral("AUTO");
        case Value::Pp: return QStringLiteral("pp");
        case Value::Zero: return 0;
        case Value::NameKey: break;  // keyOf
        }
        return {};
    }

    const Command& c_;
    DateOrder order_;
    core::PasswordHash::Strength strength_;
    AccountKnown accountKnown_;
    std::optional<db::Query> query_;
    int keyIndex_ = -1;
};

QString columnList(const Command& c)
{
    QStringList names;
    for (const Column& col : c.columns) names << quoted(col.name);
    return names.join(u", ");
}

QString marks(size_t n)
{
    QStringList m;
    for (size_t i = 0; i < n; ++i) m << QStringLiteral(":v%1").arg(i);
    return m.join(u", ");
}

// A prepared statement run many times, bound by position; the connection's observer hears of it
// once, with its first values.
class Repeated {
public:
    Repeated(db::Connection& c, QString sql) : c_(c), sql_(std::move(sql)), q_(c.handle())
    {
        q_.setForwardOnly(true);
        if (!q_.prepare(sql_)) c.failed(q_.lastError());
    }

    // Binds and runs; raises DbError on failure.
    QSqlQuery& exec(const QVariantList& values, const char* prefix = "v")
    {
        if (!noted_) {
            db::Binds binds;
            for (int i = 0; i < values.size(); ++i)
                binds.append({QStringLiteral(":%1%2").arg(QLatin1String(prefix)).arg(i), values[i]});
            c_.noteStatement(sql_, binds);
            noted_ = true;
        }
        for (int i = 0; i < values.size(); ++i) q_.bindValue(i, values[i]);
        if (!q_.exec()) c_.failed(q_.lastError());
        return q_;
    }

private:
    db::Connection& c_;
    QString sql_;
    QSqlQuery q_;
    bool noted_ = false;
};

// Drops the plain (not unique) indexes of a table and returns the statements that make them
// again. Unique indexes stay: they refuse the row at fault as it is written.
QStringList dropPlainIndexes(db::Connection& c, const QString& table)
{
    QStringList names, made;
    db::Query q = c.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = :t "
                                         "AND sql IS NOT NULL AND UPPER(sql) NOT LIKE 'CREATE UNIQUE %'"),
                          {{QStringLiteral(":t"), table}});
    while (q.next()) {
        names << q.text(QStringLiteral("name"));
        made << q.text(QStringLiteral("sql"));
    }
    for (const QString& name : names) c.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name));
    return made;
}

CopyError rowRefused(const Command& c, const QString& key, const QString& why)
{
    return CopyError(QStringLiteral("Nothing was copied to %1. Row \"%2\": %3").arg(shownTable(c.table), key, why));
}

// Why the target refused a row, in the program's words: a rule of the company file that the row
// breaks is named by its columns, never by the database's own text.
QString refusalOf(const db::DbError& e)
{
    if (e.code() != 19) return e.text();
    const QString text = e.text();
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    QStringList columns;
    if (colon >= 0)
        for (const QString& qualified : text.mid(colon + 2).split(QLatin1String(", ")))
            columns << qualified.mid(qualified.lastIndexOf(u'.') + 1).trimmed();
    if (text.startsWith(QLatin1String("UNIQUE")) || text.startsWith(QLatin1String("PRIMARY KEY")))
        return QStringLiteral("the company holds a row with the same %1 already.").arg(columns.join(QLatin1String(", ")));
    if (text.startsWith(QLatin1String("NOT NULL")))
        return QStringLiteral("the row has no value for %1.").arg(columns.join(QLatin1String(", ")));
    return QStringLiteral("a value of the row is not one the company file allows.");
}

CopyError heldTwice(const Command& c, const QString& key)
{
    return rowRefused(c, key, QStringLiteral("the source holds this key twice."));
}

// The memo numbers a refusal names; the others are counted.
constexpr qsizetype NamedMemos = 5;

// The first few memo numbers, and the count of the others.
QString namedMemos(const QStringList& memos, qint64 count)
{
    QString named = memos.join(QLatin1String(", "));
    if (count > memos.size()) named += QStringLiteral(" and %1 more").arg(count - memos.size());
    return named;
}

// The memos of a refused header command: those whose lines the company does not hold (`memos`,
// the first few of `count`), and of them those the source holds no lines of either (`lacking`,
// the first few of `lackingCount`): copying the lines first brings no header of theirs in.
struct MemosWithoutLines {
    QStringList memos;
    qint64 count = 0;
    QStringList lacking;
    qint64 lackingCount = 0;
};

CopyError linesMissing(const Command& c, const MemosWithoutLines& m)
{
    const auto memoWord = [](qint64 n) { return n == 1 ? QStringLiteral("memo") : QStringLiteral("memos"); };
    const qint64 count = m.count;
    QString copiedBy;
    for (const Command& other : commands())
        if (std::string_view(other.table) == c.lines) copiedBy = QString::fromLatin1(other.caption);
    const bool isReturn = std::string_view(c.lines) == db::tables::PurRet || std::string_view(c.lines) == db::tables::SaleRet;
    QString text = QStringLiteral("Nothing was copied to %1: the company holds no %2lines of %3 %4 in %5. %6")
                       .arg(shownTable(c.table), isReturn ? QStringLiteral("return ") : QString(), memoWord(count),
                            namedMemos(m.memos, count), shownTable(c.lines),
                            isReturn ? QStringLiteral("A return's header is copied only with its lines")
                                     : QStringLiteral("A header is copied only with its memo's lines"));
    if (m.lackingCount == count)
        return CopyError(text + QStringLiteral(". The source holds no lines of %1 either; a header without lines is not copied.")
                                    .arg(count == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    if (m.lackingCount == 0) return CopyError(text + QStringLiteral("; copy them first with \"%1\".").arg(copiedBy));
    // Say first which headers cannot come at all, then what brings the others in.
    return CopyError(text + QStringLiteral(". The source holds no lines of %1 %2 either; a header without lines is not copied. "
                                           "Copy the lines of the others first with \"%3\".")
                                .arg(memoWord(m.lackingCount), namedMemos(m.lacking, m.lackingCount), copiedBy));
}

// Source rows between two reports of a copy's progress.
constexpr qint64 StepRows = 1000;

}  // namespace

int TableCopy::copyCompanyInfo(const Command& c)
{
    db::DbTransaction t(target_);
    if (target_.exists(QStringLiteral("SELECT 1 FROM %1").arg(QLatin1String(c.table)))) return 0;
    RowReader reader(source_, c, order_, strength_, {}, QStringLiteral(" LIMIT 1"));
    if (!reader.next()) return 0;
    Repeated insert(
        target_,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(c.table), columnList(c), marks(c.columns.size())));
    const QVariantList values = reader.values();
    try {
        insert.exec(values);
    } catch (const db::DbError& e) {
        throw rowRefused(c, reader.key(), refusalOf(e));
    }
    t.commit();
    return 1;
}

qint64 TableCopy::checkSource(const Command& c)
{
    step(CopyStep::Checking, 0, 0);
    db::ProgressTick watch(source_, [this] { return tick(); });
    const QString table = QLatin1String(c.table);
    const qint64 total = source_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    if (c.rule == KeyRule::Key) {
        // Keys compared as the text they are stored as, whatever the source holds them as, and
        // on the table's rows rather than an index of the file: a key held twice is refused here,
        // before anything is written, instead of its second row being passed over.
        const QString key = QStringLiteral("CAST(%1 AS TEXT)").arg(quoted(c.key));
        db::Query twice =
            source_.query(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1").arg(key, table));
        if (twice.next()) throw heldTwice(c, twice.value(0).toString());
    }
    return total;
}

int TableCopy::copyRows(const Command& c)
{
    const QString table = QLatin1String(c.table);
    const QString key = quoted(c.key);
    const qint64 total = checkSource(c);
    // One row per statement: a key the target holds is passed over by the key's own unique index
    // (the test seeks it), while every other constraint still refuses the row. A single-row
    // insert needs no statement journal, which an INSERT ... SELECT would open for every row.
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columnList(c), marks(c.columns.size()));
    if (c.rule != KeyRule::MemoLines) sql += QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(key);

    db::DbTransaction t(target_);
    // Into an empty table the plain indexes are set aside and made again after the last row: one
    // sort each instead of a B-tree update per row. The key's own index stays for the test.
    const bool targetEmpty = !target_.exists(QStringLiteral("SELECT 1 FROM %1").arg(table));
    const QStringList setAside =
        targetEmpty && c.rule != KeyRule::KeyAnyCase ? dropPlainIndexes(target_, shownTable(c.table)) : QStringList();
    Repeated insert(target_, sql);
    Repeated memoHasLines(target_, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k0").arg(table, key));
    // Header tables: the memo numbers of the headers written whose lines the company lacks.
    std::optional<Repeated> headerHasLines;
    if (c.lines)
        headerHasLines.emplace(target_, QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :k0").arg(QLatin1String(c.lines)));
    // Each such memo is sought in the source's lines as it is met, so that the refusal counts
    // every memo the lines command cannot bring in, not only the ones it names.
    MemosWithoutLines withoutLines;
    std::optional<Repeated> sourceHasLines;
    if (c.lines)
        sourceHasLines.emplace(source_, QStringLiteral("SELECT 1 FROM %1 WHERE tMemo = :k0").arg(QLatin1String(c.lines)));

    // Keys compared by their name keys (core::nameKey), as user IDs are everywhere: the few IDs
    // already held are keyed here; a source ID met again in another spelling is refused as held
    // twice.
    QSet<QString> heldIds, sourceIds;
    if (c.rule == KeyRule::KeyAnyCase) {
        db::Query held = target_.query(QStringLiteral("SELECT %1 FROM %2").arg(key, table));
        while (held.next()) heldIds.insert(core::nameKey(held.value(0).toString()));
    }
    // Line tables: whether the lines of each memo number are copied, decided on its first line
    // from the target as it stood before this copy.
    QHash<QString, bool> memoCopied;
    // The accounts a row names, each looked up in the target's chart once.
    Repeated inChart(target_,
                     QStringLiteral("SELECT 1 FROM %1 WHERE tCustcode = :k0").arg(QLatin1String(db::tables::ChartOfAccount)));
    QHash<QString, bool> accounts;
    const AccountKnown accountKnown = [&](const QString& code) {
        auto it = accounts.constFind(code);
        if (it == accounts.constEnd()) {
            QSqlQuery& found = inChart.exec({code}, "k");
            it = accounts.insert(code, found.next());
            found.finish();
        }
        return it.value();
    };

    // What the rows do to the keys of their names: checked row by row, the pieces after the last.
    KeyClashes clashes(source_, target_, c);

    RowReader reader(source_, c, order_, strength_, accountKnown);
    qint64 read = 0;
    int written = 0;
    step(CopyStep::Copying, 0, total);
    while (reader.next()) {
        if (++read % StepRows == 0) step(CopyStep::Copying, read, total);
        const QString rowKey = reader.key();
        if (c.rule == KeyRule::KeyAnyCase) {
            const QString folded = core::nameKey(rowKey);
            if (sourceIds.contains(folded)) throw heldTwice(c, rowKey);
            sourceIds.insert(folded);
            if (heldIds.contains(folded)) continue;
        } else if (c.rule == KeyRule::MemoLines && !targetEmpty) {
            auto it = memoCopied.constFind(rowKey);
            if (it == memoCopied.constEnd()) {
                QSqlQuery& found = memoHasLines.exec({rowKey}, "k");
                it = memoCopied.insert(rowKey, !found.next());
                found.finish();
            }
            if (!it.value()) continue;
        }
        const QVariantList values = reader.values();
        // A memo line is always written; a row under a key the target holds is passed over, and
        // what it names clashes with nothing.
        const QString clash = clashes.clashOf(values);
        if (!clash.isEmpty() && c.rule == KeyRule::MemoLines) throw rowRefused(c, rowKey, clash);
        int added = 0;
        try {
            added = insert.exec(values).numRowsAffected();
        } catch (const db::DbError& e) {
            throw rowRefused(c, rowKey, refusalOf(e));
        }
        // Into an empty table only a row of this copy can hold the key: the source held it twice
        // in forms the check above took for two keys.
        if (added == 0 && targetEmpty && c.rule == KeyRule::Key) throw heldTwice(c, rowKey);
        if (added > 0) {
            if (!clash.isEmpty()) throw rowRefused(c, rowKey, clash);
            clashes.written(rowKey, values);
            if (headerHasLines) {
                QSqlQuery& found = headerHasLines->exec({rowKey}, "k");
                const bool held = found.next();
                found.finish();
                if (!held) {
                    if (withoutLines.count++ < NamedMemos) withoutLines.memos << rowKey;
                    QSqlQuery& inSource = sourceHasLines->exec({rowKey}, "k");
                    if (!inSource.next() && withoutLines.lackingCount++ < NamedMemos) withoutLines.lacking << rowKey;
                    inSource.finish();
                }
            }
        }
        written += added;
    }
    step(CopyStep::Indexing, read, total);
    {
        db::ProgressTick watch(target_, [this] { return tick(); });
        for (const QString& index : setAside) target_.exec(index);
    }
    if (withoutLines.count > 0) throw linesMissing(c, withoutLines);
    if (const auto piece = clashes.pieceClash([this] { return tick(); })) throw rowRefused(c, piece->rowKey, piece->reason);
    if (cancelled_) throw CopyCancelled();
    t.commit();
    return written;
}

}  // namespace transfer
