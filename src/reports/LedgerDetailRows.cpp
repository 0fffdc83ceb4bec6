#include "reports/LedgerDetailRows.h"

#include "db/SqlText.h"
#include "db/Tables.h"

namespace reports::movement {

namespace {

using db::tables::LedgerDetails;

const QString Report = QStringLiteral("ledger details");

// "3 PCS @ 19.99": quantity, unit and rate of a line, the numbers in their plain form.
QString lineText()
{
    return db::sql::plainNumberText(QStringLiteral("tQuantity")) + QStringLiteral(" || ' ' || tuNit || ' @ ' || ") +
           db::sql::plainNumberText(QStringLiteral("tPRate"));
}

}  // namespace

std::vector<FillStatement> ledgerDetailPasses(const QString& code, const ReportPeriod& period, const QString& user)
{
    std::vector<FillStatement> out;
    out.push_back(emptyUserRows(Report + QStringLiteral(": empty the user's rows"), LedgerDetails, "tuser", user));

    // One row per line of the party in a line table (memo or return lines): `sign` on nAmount,
    // the label before the item's name.
    const auto linePass = [&](const QString& name, const char* table, const QString& status, const QString& sign,
                              const QString& label) {
        db::Binds b{{QStringLiteral(":user"), user},
                    {QStringLiteral(":code"), code},
                    {QStringLiteral(":status"), status},
                    {QStringLiteral(":label"), label},
                    {QStringLiteral(":noProject"), NoProject}};
        const QString when = periodCondition(period, QStringLiteral("dDate"), b);
        out.push_back(
            {Report + name,
             QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, tProID, tuser) "
                            "SELECT dDate, tCustcode, :status, %2nAmount, tMemo, :label || tItemName, %3, :noProject, "
                            ":user FROM %4 WHERE tCustcode = :code%5")
                 .arg(LedgerDetails, sign, lineText(), QLatin1String(table), when),
             b});
    };
    // One row per listed memo header of the party (listedMemos): `amount`, the other side and the
    // text are expressions (a bound ":other" is a fixed account).
    const auto headerPass = [&](const QString& name, const char* table, const QString& amount, const QString& other,
                                const QString& text) {
        db::Binds b{{QStringLiteral(":user"), user},
                    {QStringLiteral(":code"), code},
                    {QStringLiteral(":status"), KindLedgerMovement},
                    {QStringLiteral(":noProject"), NoProject}};
        QString otherSql = other;
        if (other == DiscountAccount || other == VatAccount) {
            b.append({QStringLiteral(":other"), other});
            otherSql = QStringLiteral(":other");
        }
        const QString when = periodCondition(period, QStringLiteral("dDate"), b);
        out.push_back(
            {Report + name,
             QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, tProID, tuser) "
                            "SELECT dDate, tCustcode, :status, %2, tMemo, %3, %4, :noProject, :user FROM %5 "
                            "WHERE tCustcode = :code AND %6%7")
                 .arg(LedgerDetails, amount, otherSql, text, QLatin1String(table), listedMemos(), when),
             b});
    };
    using namespace db::tables;
    const QString none = QStringLiteral("''");
    linePass(QStringLiteral(": purchase lines"), Purchase, KindPurchase, QStringLiteral("-"), QStringLiteral("PUR : "));
    headerPass(QStringLiteral(": purchase payments"), PurchaseMst, QStringLiteral("nPaidAmount"), QStringLiteral("tAccCode"),
               QStringLiteral("tNote"));
    headerPass(QStringLiteral(": purchase discounts"), PurchaseMst, QStringLiteral("nDiscount"), DiscountAccount, none);
    // A purchase's VAT is owed to the supplier as a sale's is owed by the customer: without its
    // row the ledger would drift from the party's balance by the VAT of every purchase.
    headerPass(QStringLiteral(": purchase VAT"), PurchaseMst, QStringLiteral("-nVat"), VatAccount, none);
    linePass(QStringLiteral(": sale lines"), Sale, KindSale, QString(), QStringLiteral("SLS : "));
    headerPass(QStringLiteral(": sale receipts"), SaleMst, QStringLiteral("-nPaidAmount"), QStringLiteral("tAccCode"),
               QStringLiteral("tPgNo"));
    headerPass(QStringLiteral(": sale discounts"), SaleMst, QStringLiteral("-nDiscount"), DiscountAccount, none);
    headerPass(QStringLiteral(": sale VAT"), SaleMst, QStringLiteral("nVat"), VatAccount, none);
    linePass(QStringLiteral(": purchase-return lines"), PurRet, KindPurchaseReturn, QString(), QStringLiteral("PR : "));
    // Sale-return lines carry the letter of the purchase lines.
    linePass(QStringLiteral(": sale-return lines"), SaleRet, KindPurchase, QStringLiteral("-"), QStringLiteral("SR : "));

    for (FillStatement& s : ledgerJournalPasses(LedgerDetails, Report, code, period, user)) out.push_back(std::move(s));
    return out;
}

void fillLedgerDetails(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user)
{
    std::vector<FillStatement> passes = ledgerDetailPasses(code, period, user);
    if (withOpening)
        passes.insert(passes.begin() + 1,
                      ledgerOpening(LedgerDetails, Report, code, ledgerOpeningBalance(db, code, period), user));
    runInTransaction(db, passes);
}

}  // namespace reports::movement
