#include "CompanyBuilder.h"

#include "db/Connection.h"
#include "db/Tables.h"

namespace testing_support {

CompanyBuilder& CompanyBuilder::named(const QString& name, const QString& codeMode)
{
    db_.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(db::tables::ComInfo)));
    db_.insert(db::tables::ComInfo, {{QStringLiteral("tName"), name}, {QStringLiteral("CodeACC"), codeMode}});
    return *this;
}

CompanyBuilder& CompanyBuilder::emptyChart()
{
    db_.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(db::tables::ChartOfAccount)));
    return *this;
}

CompanyBuilder& CompanyBuilder::head(const QString& code, const QString& name, const QString& type, int status, bool builtIn,
                                     bool active)
{
    chartRow(code, name, type, code, status, active, builtIn, 0);
    return *this;
}

CompanyBuilder& CompanyBuilder::account(const QString& code, const QString& name, const QString& parent, int status, bool active,
                                        const QString& type, int partyKind, bool builtIn)
{
    const QString chart = QString::fromLatin1(db::tables::ChartOfAccount);
    const QString t = !type.isEmpty() ? type
                                      : db_.scalar(QStringLiteral("SELECT tType FROM %1 WHERE tCustcode = :p").arg(chart),
                                                   {{QStringLiteral(":p"), parent}})
                                            .toString();
    chartRow(code, name, t, parent, status, active, builtIn, partyKind);
    return *this;
}

CompanyBuilder& CompanyBuilder::project(const QString& id, const QString& name)
{
    db_.insert(db::tables::Project, {{QStringLiteral("tProID"), id}, {QStringLiteral("tProName"), name}});
    return *this;
}

void CompanyBuilder::chartRow(const QString& code, const QString& name, const QString& type, const QString& parent, int status,
                              bool active, bool builtIn, int partyKind)
{
    db_.insert(db::tables::ChartOfAccount, {{QStringLiteral("tCustcode"), code},
                                            {QStringLiteral("tName"), name},
                                            {QStringLiteral("tType"), type},
                                            {QStringLiteral("nParCode"), parent},
                                            {QStringLiteral("tStatus"), status},
                                            {QStringLiteral("tActive"), active ? 0 : 1},
                                            {QStringLiteral("nLevel"), code == parent ? 0 : 1},
                                            {QStringLiteral("nBuiltIn"), builtIn ? 1 : 0},
                                            {QStringLiteral("nCustType"), partyKind}});
}

}  // namespace testing_support
