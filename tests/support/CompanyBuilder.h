#pragma once
#include "db/ValueSets.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}
namespace trade {
struct MemoKind;
struct ReturnKind;
}

namespace testing_support {

// What a chart row holds besides its code, name and parent; the defaults make an active ordinary
// account: head("H1", "ASSETS", "ASSETS", {.status = db::Status::Cash}), account("C-0001", "ACME", "C",
// {.partyKind = db::CustType::Customer, .opening = "-250.50"}).
struct ChartRow {
    int status = db::Status::Transaction;  // tStatus (db::Status)
    bool active = true;
    QString type{};                         // tType; an account without one takes its parent's
    int partyKind = db::CustType::General;  // nCustType (db::CustType)
    bool builtIn = false;
    QString opening{};      // nOpnBal as typed ("1234.5", "-2500"); empty: 0 (the default)
    bool employee = false;  // nEmp
    QString fixedSalary{};  // FixedMBudjet, a monthly salary; empty: none
    QString commission{};   // nDisPer, a party's commission percentage; empty: none
};

// What a voucher holds besides its kind, date, accounts and amount.
struct VoucherRow {
    QString user = QStringLiteral("ADMIN");
    QString project = QStringLiteral("00001");
    QString description{};  // empty: "-"
    QString chequeNo{};     // empty: "-"
    bool cheque = false;    // a withheld cheque issued on the voucher's date
};

// One line of a memo: item code, quantity, rate and (sale lines) the cost n1 of a unit.
struct MemoLine {
    QString item;
    QString quantity;
    QString rate;
    QString cost{};
};

// What a memo holds besides its kind, date, party and lines: the user, the discount (the
// commission figure), the amount paid and the account that took it. With a VAT percentage or a
// typed commission the footer works the figures out as the memo window's does: the VAT from its
// percentage, then the commission typed over the amount its percentage proposes, after which the
// total is rounded to whole units (bill 1000, VAT 15 %, commission typed 33: VAT 145.05, total
// 1112).
struct MemoRow {
    QString user = QStringLiteral("ADMIN");
    QString discount{};
    QString paid{};
    QString payAccount = QStringLiteral("006-001");
    QString project = QStringLiteral("00001");
    QString vatPercent{};
    bool commissionTyped = false;
};

// Fills a test company with a known set of records, one call a record:
//
//   CompanyBuilder(db).named("Acme Ltd").head("01", "CASH IN SAFE", "ASSETS", {.status = db::Status::Cash})
//                     .account("010001", "PETTY CASH", "01").project("P1", "Main");
//
// Chart rows are written as the program stores them, so a test may also set up states the
// windows never let a user reach (built-in rows, inactive heads, a head under another head).
// Records that a rule class writes (units, categories, items, memos, vouchers) go through that
// rule class, so a test company holds what the program itself would write; those methods live in
// CompanyBuilderTrade.cpp (korvana_test_trade_builder) and CompanyBuilderVouchers.cpp
// (korvana_test_voucher_builder).
class CompanyBuilder {
public:
    explicit CompanyBuilder(db::Connection& db) : db_(db) {}

    // The company row (tblComInfo) with this name; `codeMode` "Auto" or "Manual" for account codes.
    CompanyBuilder& named(const QString& name, const QString& codeMode = QStringLiteral("Auto"));
    // Empties the chart of accounts (the template's heads included).
    CompanyBuilder& emptyChart();
    // A head of accounts (level 0): its code is its own parent unless `parent` is given.
    CompanyBuilder& head(const QString& code, const QString& name, const QString& type, const ChartRow& row = {},
                         const QString& parent = {});
    // An account under a head (level 1).
    CompanyBuilder& account(const QString& code, const QString& name, const QString& parent, const ChartRow& row = {});
    // A project (tblProject).
    CompanyBuilder& project(const QString& id, const QString& name);

    // Through the catalogue's rule classes (korvana_test_trade_builder):
    // a unit of measure;
    CompanyBuilder& unit(const QString& unit);
    // a category with this code;
    CompanyBuilder& category(const QString& code, const QString& name);
    // an item of a category (by name), its stock its opening stock; its unit is added when the
    // book does not hold it yet.
    CompanyBuilder& item(const QString& code, const QString& name, const QString& category, const QString& purchasePrice = {},
                         const QString& salePrice = {}, const QString& openingStock = {}, const QString& unit = {});

    // Through the voucher store (korvana_test_voucher_builder): a voucher of the kind (its
    // window's class name, e.g. "D01frmRecVouR") on a "yymmdd" date, numbered by the store.
    CompanyBuilder& voucher(const QString& kindClass, const QString& date, const QString& debit, const QString& credit,
                            const QString& amount, const VoucherRow& row = {});
    // Through the memo staging and store (korvana_test_trade_builder): a memo of the kind on a
    // "yymmdd" date, its bill the sum of its lines; `number` (when given) receives its number.
    CompanyBuilder& memo(const trade::MemoKind& kind, const QString& date, const QString& party,
                         const std::vector<MemoLine>& lines, const MemoRow& row = {}, QString* number = nullptr);
    // Through the return staging and store: a return of the kind on a "yymmdd" date of lines of
    // the memo (each line's item, quantity and rate; its amount their product), nothing paid back
    // (the payment account cash in hand).
    CompanyBuilder& returnOf(const trade::ReturnKind& kind, const QString& date, const QString& memo, const QString& party,
                             const std::vector<MemoLine>& lines, const QString& user = QStringLiteral("ADMIN"));

    db::Connection& db() { return db_; }

private:
    void chartRow(const QString& code, const QString& name, const QString& parent, int level, const ChartRow& row);

    db::Connection& db_;
};

}  // namespace testing_support
