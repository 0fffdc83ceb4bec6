#pragma once
#include <QString>

namespace db {
class Connection;
}

namespace testing_support {

// Fills a test company with a known set of records, one call a record:
//
//   CompanyBuilder(db).named("Acme Ltd").head("01", "CASH IN SAFE", "ASSETS", Status::Cash)
//                     .account("010001", "PETTY CASH", "01").project("P1", "Main");
//
// Rows are written as the program stores them, so a test may also set up states the windows
// never let a user reach (built-in rows, inactive heads). Records that a rule class writes
// (items, memos, vouchers) get a method here that calls that rule class, in the layer's own
// builder file, so that a test company always holds what the program itself would write.
class CompanyBuilder {
public:
    // The status of a chart row: an ordinary account, a cash account, an own bank account.
    enum Status { General = 5, Cash = 6, Bank = 7 };

    explicit CompanyBuilder(db::Connection& db) : db_(db) {}

    // The company row (tblComInfo) with this name; `codeMode` "Auto" or "Manual" for account codes.
    CompanyBuilder& named(const QString& name, const QString& codeMode = QStringLiteral("Auto"));
    // Empties the chart of accounts (the template's heads included).
    CompanyBuilder& emptyChart();
    // A head of accounts (level 0): its code is its own parent.
    CompanyBuilder& head(const QString& code, const QString& name, const QString& type, int status = General,
                         bool builtIn = false, bool active = true);
    // An account under a head (level 1), of the head's type unless given.
    CompanyBuilder& account(const QString& code, const QString& name, const QString& parent, int status = General,
                            bool active = true, const QString& type = {}, int partyKind = 0, bool builtIn = false);
    // A project (tblProject).
    CompanyBuilder& project(const QString& id, const QString& name);

    db::Connection& db() { return db_; }

private:
    void chartRow(const QString& code, const QString& name, const QString& type, const QString& parent, int status, bool active,
                  bool builtIn, int partyKind);

    db::Connection& db_;
};

}  // namespace testing_support
