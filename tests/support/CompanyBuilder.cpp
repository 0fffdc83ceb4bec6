/*
 * Writes a test company's records straight into its tables through the connection, and each call
 * returns the builder so calls can be chained. head and account both hand their work to chartRow,
 * which builds one row of column values and inserts it: head stores level 0 and account level 1.
 * The optional money columns are added only when their text is set, so an unset field leaves that
 * column out of the insert.
 */
#include "CompanyBuilder.h"

#include "core/Money.h"
#include "db/Connection.h"
#include "db/Tables.h"

namespace testing_support {

namespace {

// Parses typed amount text such as "-250.50" and returns the value stored in a money column; the
// parse result is dereferenced as it stands, so the text must be a valid amount.
QVariant amount(const QString& text) { return core::Money::parse(text)->toVariant(); }

}  // namespace

CompanyBuilder& CompanyBuilder::named(const QString& name, const QString& codeMode)
{
    // Every existing company row is deleted first, so the table holds only this one row however
    // often named is called.
    db_.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(db::tables::ComInfo)));
    db_.insert(db::tables::ComInfo, {{QStringLiteral("tName"), name}, {QStringLiteral("CodeACC"), codeMode}});
    return *this;
}

CompanyBuilder& CompanyBuilder::emptyChart()
{
    // Deletes all chart rows, the heads the template brings included, so a test can build its
    // chart from nothing.
    db_.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(db::tables::ChartOfAccount)));
    return *this;
}

CompanyBuilder& CompanyBuilder::head(const QString& code, const QString& name, const QString& type, const ChartRow& row,
                                     const QString& parent)
{
    // The caller's row is copied so that setting the type does not touch it; the type argument
    // always overrides row.type.
    ChartRow r = row;
    r.type = type;
    // A head without a parent is its own parent: head("01", ...) is stored with nParCode "01".
    chartRow(code, name, parent.isEmpty() ? code : parent, 0, r);
    return *this;
}

CompanyBuilder& CompanyBuilder::account(const QString& code, const QString& name, const QString& parent, const ChartRow& row)
{
    ChartRow r = row;
    // With no type given, the account takes the tType of the chart row whose tCustcode is the
    // parent, so that parent row must be written first.
    if (r.type.isEmpty())
        r.type =
            db_.scalar(QStringLiteral("SELECT tType FROM %1 WHERE tCustcode = :p").arg(QLatin1String(db::tables::ChartOfAccount)),
                       {{QStringLiteral(":p"), parent}})
                .toString();
    chartRow(code, name, parent, 1, r);
    return *this;
}

CompanyBuilder& CompanyBuilder::project(const QString& id, const QString& name)
{
    db_.insert(db::tables::Project, {{QStringLiteral("tProID"), id}, {QStringLiteral("tProName"), name}});
    return *this;
}

void CompanyBuilder::chartRow(const QString& code, const QString& name, const QString& parent, int level, const ChartRow& row)
{
    // The flag is stored as db::ActiveRow or db::InactiveRow, not as a bool.
    const int active = row.active ? db::ActiveRow : db::InactiveRow;
    db::Row values{{QStringLiteral("tCustcode"), code},         {QStringLiteral("tName"), name},
                   {QStringLiteral("tType"), row.type},         {QStringLiteral("nParCode"), parent},
                   {QStringLiteral("tStatus"), row.status},     {QStringLiteral("tActive"), active},
                   {QStringLiteral("nLevel"), level},           {QStringLiteral("nBuiltIn"), row.builtIn ? 1 : 0},
                   {QStringLiteral("nCustType"), row.partyKind}};
    // Opening, salary and commission are parsed only when given: opening "-250.50" adds nOpnBal,
    // while an empty one leaves the column out of the insert.
    if (!row.opening.isEmpty()) values.append({QStringLiteral("nOpnBal"), amount(row.opening)});
    if (row.employee) values.append({QStringLiteral("nEmp"), 1});
    if (!row.fixedSalary.isEmpty()) values.append({QStringLiteral("FixedMBudjet"), amount(row.fixedSalary)});
    if (!row.commission.isEmpty()) values.append({QStringLiteral("nDisPer"), amount(row.commission)});
    db_.insert(db::tables::ChartOfAccount, values);
}

}  // namespace testing_support
