#include "reports/LedgerDetailRows.h"

#include "db/AmountTally.h"
#include "db/SqlText.h"
#include "db/Tables.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace reports::movement {

namespace {

using db::tables::LedgerDetails;

const QString Report = QStringLiteral("ledger details");

// "3 PCS @ 19.99": quantity, unit and rate of a line (l), the numbers in their plain form.
QString lineText()
{
    return db::sql::plainNumberText(QStringLiteral("l.tQuantity")) + QStringLiteral(" || ' ' || l.tuNit || ' @ ' || ") +
           db::sql::plainNumberText(QStringLiteral("l.tPRate"));
}

// A memo or return: its header table (h) and its line table, keyed by the memo's number.
struct Document {
    const char* header;
    const char* lines;
    bool memo;  // a sale or purchase memo, listed by listedMemos; a return is always listed
    // The tally slot of its lines as shown, by memo number (a return bears the number of the memo
    // it returns, so each kind of document has its own).
    int slot;
    // Its lines are listed negative (a purchase's, a sale return's), and its total so.
    bool linesNegative;

    // The condition on the header that lists the document, after "WHERE ...".
    QString listed() const { return memo ? QStringLiteral(" AND ") + listedMemos(QStringLiteral("h.")) : QString(); }

    // A condition, true, that records the header (h) in the tally under its number with its day
    // and what its rows other than its lines and payment list of its total: the total, plus the
    // commission and less the VAT (a return has neither), each as it is shown with `places`.
    QString recorded(int places) const
    {
        const QString none = QStringLiteral("0");
        return db::sql::talliedDocument(slot, QStringLiteral("h.tMemo"), QStringLiteral("h.dDate"), QStringLiteral("h.nAtp"),
                                        memo ? QStringLiteral("h.nDiscount") : none, memo ? QStringLiteral("h.nVat") : none,
                                        places);
    }
};

// Slot 0 is the closing rounding pass's (ClosingSlot).
const Document Purchases{db::tables::PurchaseMst, db::tables::Purchase, true, 1, true};
const Document Sales{db::tables::SaleMst, db::tables::Sale, true, 2, false};
const Document PurchaseReturns{db::tables::PurRetMst, db::tables::PurRet, false, 3, false};
const Document SaleReturns{db::tables::SaleRetMst, db::tables::SaleRet, false, 4, true};

}  // namespace

std::vector<FillStatement> ledgerDetailPasses(const QString& code, const ReportPeriod& period, const QString& user, int places)
{
    // A memo's commission or VAT as its row lists it: as it is shown. A typed commission, or the
    // VAT worked out after it, may hold a part of a cent (a VAT of 10.005); the rounding row takes
    // that part, so the rows shown add up to the memo's total.
    const auto partShown = [places](const QString& column) { return db::sql::shownAt(column, places); };
    std::vector<FillStatement> out;
    out.push_back(emptyUserRows(Report + QStringLiteral(": empty the user's rows"), LedgerDetails, "tuser", user));

    // The binds every pass over the party's headers takes, with the period condition on the
    // header's date (`when`).
    const auto headerBinds = [&](const QString& status, QString& when) {
        db::Binds b{{QStringLiteral(":user"), user},
                    {QStringLiteral(":code"), code},
                    {QStringLiteral(":status"), status},
                    {QStringLiteral(":noProject"), NoProject}};
        when = periodCondition(period, QStringLiteral("h.dDate"), b);
        return b;
    };
    // A pass writing the rows of a SELECT, in the columns every trade row fills.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (tdate, AcctId, Status, Amount, Description, CtrtID, TrnDesc, tProID, tuser) ")
            .arg(LedgerDetails);
    const auto pass = [&](const QString& name, const QString& select, const db::Binds& b) {
        out.push_back({Report + name, insert + select, b});
    };
    // One row per line of the documents of the party in a header table (a memo's when the ledgers
    // list it, every return's): nAmount as shown on the side of the document's lines, the label
    // before the item's name. A line is
    // listed with its header, on the header's date, so a document's rows are listed together or
    // not at all.
    const auto linePass = [&](const QString& name, const Document& d, const QString& status, const QString& label) {
        QString when;
        db::Binds b = headerBinds(status, when);
        b.append({QStringLiteral(":label"), label});
        // Each listed header is recorded in the tally once, before its lines are read (a condition
        // on the header alone is tested in the header's loop, whether it has lines or none), and
        // each line as shown is tallied under its memo as it is written: the memo's rounding row
        // is worked out from both (roundingPass), with no header or line read again, and the
        // closing rounding row takes the lines' sums from there (ledgerDetailClosing).
        const QString shown = db::sql::talliedShown(d.slot, QStringLiteral("h.tMemo"), QStringLiteral("l.nAmount"), places);
        pass(name,
             QStringLiteral("SELECT h.dDate, h.tCustcode, :status, %1, h.tMemo, :label || l.tItemName, %2, :noProject, "
                            ":user FROM %3 AS h CROSS JOIN %4 AS l WHERE h.tCustcode = :code%5%6 AND %7 AND l.tMemo = h.tMemo")
                 .arg((d.linesNegative ? QStringLiteral("-") : QString()) + shown, lineText(), QLatin1String(d.header),
                      QLatin1String(d.lines), d.listed(), when, d.recorded(places)),
             b);
    };
    // One row per listed memo header of the party (listedMemos) whose `column` (its payment,
    // commission or VAT) is not 0, listed as shown with `sign`: a row of 0 stands for no document
    // of its own and would never print. The other side and the text are expressions (a bound
    // ":other" is a fixed account).
    const auto headerPass = [&](const QString& name, const char* table, const QString& sign, const QString& column,
                                const QString& other, const QString& text) {
        QString when;
        db::Binds b = headerBinds(KindLedgerMovement, when);
        QString otherSql = other;
        if (other == DiscountAccount || other == VatAccount) {
            b.append({QStringLiteral(":other"), other});
            otherSql = QStringLiteral(":other");
        }
        pass(name,
             QStringLiteral("SELECT h.dDate, h.tCustcode, :status, %1, h.tMemo, %2, %3, :noProject, :user FROM %4 AS h "
                            "WHERE h.tCustcode = :code AND %5 AND %6 <> 0%7")
                 .arg(closingTallied(sign + partShown(column), period, QStringLiteral("h.dDate")), otherSql, text,
                      QLatin1String(table), listedMemos(QStringLiteral("h.")), column, when),
             b);
    };
    // One "Rounding" row per document of the party whose rows shown do not add up to its total
    // as shown: the footer rounds the total to whole units after a typed commission or VAT, and
    // lines of a part of a cent are listed as shown (two lines of 1.625 list 1.62 each under a
    // total of 3.25). Each listed document and its lines as listed are what the line pass tallied
    // under the document's number (Document::recorded); a row is written for each document whose
    // difference is not 0, on its day, on the side of the document's lines.
    const auto roundingPass = [&](const QString& name, const Document& d) {
        // The rows come as one bound list of [day, number, ten-thousandths] (one statement, however
        // many).
        const QString day = QStringLiteral("json_extract(r.value, '$[0]')");
        pass(name,
             QStringLiteral("SELECT %1, :code, :status, %2, json_extract(r.value, '$[1]'), :rounding, '', :noProject, :user "
                            "FROM json_each(:rows) AS r")
                 .arg(day, closingTallied(QStringLiteral("json_extract(r.value, '$[2]') / 10000.0"), period, day)),
             {{QStringLiteral(":user"), user},
              {QStringLiteral(":code"), code},
              {QStringLiteral(":status"), KindLedgerMovement},
              {QStringLiteral(":noProject"), NoProject},
              {QStringLiteral(":rounding"), RoundingLabel},
              {QStringLiteral(":rows"), QStringLiteral("[]")}});
        out.back().tallied = [binds = out.back().binds, slot = d.slot, negative = d.linesNegative](const db::AmountTally& tally) {
            // The documents are many (20,078 sale memos of the busiest customer), their rounding
            // rows few: those are picked first, then put in the order of their numbers.
            std::vector<std::pair<std::string, const db::AmountTally::Entry*>> rounded;
            tally.forEach(slot, [&](const std::string& memo, const db::AmountTally::Entry& e) {
                if (e.document && e.documentUnits != e.units) rounded.emplace_back(memo, &e);
            });
            if (rounded.empty()) return std::vector<db::Binds>();
            std::sort(rounded.begin(), rounded.end());
            QJsonArray rows;
            for (const auto& [memo, e] : rounded)
                rows.append(QJsonArray{QString::fromStdString(e->day), QString::fromStdString(memo),
                                       static_cast<qint64>((negative ? -1 : 1) * (e->documentUnits - e->units))});
            db::Binds b = binds;
            for (auto& [bound, value] : b)
                if (bound == QLatin1String(":rows")) value = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
            return std::vector<db::Binds>{b};
        };
    };
    using namespace db::tables;
    const QString none = QStringLiteral("''");
    linePass(QStringLiteral(": purchase lines"), Purchases, KindPurchase, QStringLiteral("PUR : "));
    headerPass(QStringLiteral(": purchase payments"), PurchaseMst, QString(), QStringLiteral("h.nPaidAmount"),
               QStringLiteral("h.tAccCode"), QStringLiteral("h.tNote"));
    headerPass(QStringLiteral(": purchase discounts"), PurchaseMst, QString(), QStringLiteral("h.nDiscount"), DiscountAccount,
               none);
    // A purchase's VAT is owed to the supplier as a sale's is owed by the customer: without its
    // row the ledger would drift from the party's balance by the VAT of every purchase.
    headerPass(QStringLiteral(": purchase VAT"), PurchaseMst, QStringLiteral("-"), QStringLiteral("h.nVat"), VatAccount, none);
    roundingPass(QStringLiteral(": purchase rounding"), Purchases);
    linePass(QStringLiteral(": sale lines"), Sales, KindSale, QStringLiteral("SLS : "));
    headerPass(QStringLiteral(": sale receipts"), SaleMst, QStringLiteral("-"), QStringLiteral("h.nPaidAmount"),
               QStringLiteral("h.tAccCode"), QStringLiteral("h.tPgNo"));
    headerPass(QStringLiteral(": sale discounts"), SaleMst, QStringLiteral("-"), QStringLiteral("h.nDiscount"), DiscountAccount,
               none);
    headerPass(QStringLiteral(": sale VAT"), SaleMst, QString(), QStringLiteral("h.nVat"), VatAccount, none);
    roundingPass(QStringLiteral(": sale rounding"), Sales);
    linePass(QStringLiteral(": purchase-return lines"), PurchaseReturns, KindPurchaseReturn, QStringLiteral("PR : "));
    roundingPass(QStringLiteral(": purchase-return rounding"), PurchaseReturns);
    // Sale-return lines carry the letter of the purchase lines.
    linePass(QStringLiteral(": sale-return lines"), SaleReturns, KindPurchase, QStringLiteral("SR : "));
    roundingPass(QStringLiteral(": sale-return rounding"), SaleReturns);

    // Every row lists its amount as shown, so the closing rounding sums the rows as they are.
    for (FillStatement& s : purchaseCommissionPasses(LedgerDetails, Report, code, period, user, KindLedgerMovement, NoProject,
                                                     Amounts::shown(places)))
        out.push_back(std::move(s));
    for (FillStatement& s : ledgerJournalPasses(LedgerDetails, Report, code, period, user, Amounts::shown(places)))
        out.push_back(std::move(s));
    return out;
}

FillStatement ledgerDetailOpening(db::Connection& db, const QString& code, const ReportPeriod& period, const QString& user,
                                  int places)
{
    return ledgerOpening(LedgerDetails, Report, code, ledgerOpeningBalance(db, code, period), user, Amounts::shown(places));
}

FillStatement ledgerDetailClosing(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening,
                                  const QString& user)
{
    ClosingRounding closing(LedgerDetails, Report, QStringLiteral("AcctId"), QStringLiteral("CtrtID"));
    closing.code = code;
    closing.stored = ledgerClosingBalance(db, code, period, withOpening);
    FillStatement pass = closingRounding(closing, period, user);
    // The lines are tallied once, as shown under their memo (the line pass): their sums join the
    // rows tallied for the closing, on the side their pass wrote them, each memo's on its day.
    // Every row holds its amount as shown with the places of the fill's tally already, so the
    // sums are those of the rows as printed.
    pass.tallied = [rows = std::move(pass.tallied)](const db::AmountTally& tally) {
        db::AmountTally all(tally.places());
        for (const auto& [key, e] : tally.entries(ClosingSlot))
            all.add(ClosingSlot, nullptr, 0, e.day.empty() ? nullptr : e.day.data(), static_cast<int>(e.day.size()), e.units);
        for (const Document* d : {&Purchases, &Sales, &PurchaseReturns, &SaleReturns})
            tally.forEach(d->slot, [&](const std::string&, const db::AmountTally::Entry& e) {
                if (e.rows > 0)
                    all.add(ClosingSlot, nullptr, 0, e.day.data(), static_cast<int>(e.day.size()),
                            d->linesNegative ? -e.units : e.units);
            });
        return rows(all);
    };
    return pass;
}

void fillLedgerDetails(db::Connection& db, const QString& code, const ReportPeriod& period, bool withOpening, const QString& user,
                       int places)
{
    std::vector<FillStatement> passes = ledgerDetailPasses(code, period, user, places);
    if (withOpening) passes.insert(passes.begin() + 1, ledgerDetailOpening(db, code, period, user, places));
    passes.push_back(ledgerDetailClosing(db, code, period, withOpening, user));
    runInTransaction(db, passes, places);
}

}  // namespace reports::movement
