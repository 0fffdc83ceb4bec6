#include "shell/CompanySettings.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "db/Transaction.h"

namespace shell {

namespace {
QString comInfo() { return QString::fromLatin1(db::tables::ComInfo); }
}  // namespace

std::optional<CompanyRow> CompanySettings::load(QByteArray* version)
{
    // Every stored column of every row, in the order db::storedRowVersion reads them: the version
    // is read with the row it versions.
    auto q = c_.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(comInfo()));
    if (version) version->clear();
    if (!q.next()) return std::nullopt;
    CompanyRow r;
    r.tName = q.text(QStringLiteral("tName"));
    r.Address1 = q.text(QStringLiteral("Address1"));
    r.Address2 = q.text(QStringLiteral("Address2"));
    r.tcomm = q.text(QStringLiteral("tcomm"));
    r.tref = q.text(QStringLiteral("tref"));
    r.tTel = q.text(QStringLiteral("tTel"));
    r.tFax = q.text(QStringLiteral("tFax"));
    r.tEmail = q.text(QStringLiteral("tEmail"));
    r.nFys = q.integer(QStringLiteral("nFys"));
    r.nVat = q.money(QStringLiteral("nVat"));
    r.tVatReg = q.text(QStringLiteral("tVatReg"));
    r.tPOSft = q.text(QStringLiteral("tPOSft"));
    r.CodeITEM = q.text(QStringLiteral("CodeITEM"));
    r.CodeACC = q.text(QStringLiteral("CodeACC"));
    if (version) {
        do *version += db::rowDigest(q);
        while (q.next());
    }
    return r;
}

bool CompanySettings::save(const CompanyRow& row, const std::optional<QByteArray>& loaded, QByteArray* stored)
{
    // The texts typed, each named by its box's caption in the company details window. The name
    // heads every memo and report as who the company is: it may not show as another.
    core::checkNameText(row.tName, QStringLiteral("Company Name"));
    core::checkWholeTexts({{QStringLiteral("Office Address"), row.Address1},
                           {QStringLiteral("Website"), row.Address2},
                           {QStringLiteral("Contact Person"), row.tref},
                           {QStringLiteral("Telephone"), row.tTel},
                           {QStringLiteral("Fax"), row.tFax},
                           {QStringLiteral("E-mail No."), row.tEmail},
                           {QStringLiteral("Business Slogan"), row.tcomm},
                           {QStringLiteral("VAT reg. No."), row.tVatReg},
                           {QStringLiteral("POS Printer Note"), row.tPOSft}});
    // Text columns never hold an empty text: an empty box is stored as "-".
    CompanyRow r = row;
    r.tName = row.tName.isNull() ? QStringLiteral("") : row.tName;
    for (QString* t : {&r.Address1, &r.Address2, &r.tcomm, &r.tref, &r.tTel, &r.tFax, &r.tEmail, &r.tVatReg, &r.tPOSft})
        *t = storedText(*t);
    r.CodeITEM = codeMode(row.CodeITEM);
    r.CodeACC = codeMode(row.CodeACC);
    const db::Binds binds = {
        {QStringLiteral(":tName"), r.tName},       {QStringLiteral(":Address1"), r.Address1},
        {QStringLiteral(":Address2"), r.Address2}, {QStringLiteral(":tcomm"), r.tcomm},
        {QStringLiteral(":tref"), r.tref},         {QStringLiteral(":tTel"), r.tTel},
        {QStringLiteral(":tFax"), r.tFax},         {QStringLiteral(":tEmail"), r.tEmail},
        {QStringLiteral(":nFys"), r.nFys},         {QStringLiteral(":nVat"), r.nVat.toVariant()},
        {QStringLiteral(":tVatReg"), r.tVatReg},   {QStringLiteral(":tPOSft"), r.tPOSft},
        {QStringLiteral(":CodeITEM"), r.CodeITEM}, {QStringLiteral(":CodeACC"), r.CodeACC},
    };
    db::DbTransaction t(c_, db::DbTransaction::Mode::Immediate);
    if (loaded) db::requireRowVersion(c_, {db::tables::ComInfo, {}}, *loaded);
    const bool added = !c_.exists(QStringLiteral("SELECT 1 FROM %1").arg(comInfo()));
    if (added) {
        c_.exec(QStringLiteral("INSERT INTO %1 (tName, Address1, Address2, tcomm, tref, tTel, tFax, tEmail, nFys, nVat, "
                               "tVatReg, tPOSft, CodeITEM, CodeACC) VALUES (:tName, :Address1, :Address2, :tcomm, "
                               ":tref, :tTel, :tFax, :tEmail, :nFys, :nVat, :tVatReg, :tPOSft, :CodeITEM, :CodeACC)")
                    .arg(comInfo()),
                binds);
    } else {
        // The table holds one row at most, so the update touches exactly that row.
        c_.exec(QStringLiteral("UPDATE %1 SET tName = :tName, Address1 = :Address1, Address2 = :Address2, "
                               "tcomm = :tcomm, tref = :tref, tTel = :tTel, tFax = :tFax, tEmail = :tEmail, "
                               "nFys = :nFys, nVat = :nVat, tVatReg = :tVatReg, tPOSft = :tPOSft, "
                               "CodeITEM = :CodeITEM, CodeACC = :CodeACC")
                    .arg(comInfo()),
                binds);
    }
    if (stored) *stored = db::storedRowVersion(c_, {db::tables::ComInfo, {}});
    t.commit();
    return added;
}

QString CompanySettings::storedText(const QString& boxText) { return boxText.isEmpty() ? QStringLiteral("-") : boxText; }

core::Money CompanySettings::vatFromText(const QString& text)
{
    // Digits and one "." only, no sign: every sale proposes this percentage, and the memo store
    // takes no VAT below zero. Text that is no such number is refused, never read as the number
    // it begins with.
    const QString refusal = QString::fromLatin1(VatRefusal);
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'.') throw core::Error(refusal);
    if (core::Money::isTooLarge(text)) throw core::Error(QString::fromLatin1(core::Money::TooLargeMessage));
    if (const auto vat = core::Money::parseOrZero(text)) return *vat;
    throw core::Error(refusal);
}

QString CompanySettings::codeMode(const QString& listText) { return listText.isEmpty() ? QStringLiteral("AUTO") : listText; }

}  // namespace shell
