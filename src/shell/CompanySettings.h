#pragma once
#include "core/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace shell {

// The company settings row (tblComInfo): the company's name, addresses and contacts, VAT, the
// point-of-sale note and the two code modes. A company file holds at most one row.
struct CompanyRow {
    QString tName;
    QString Address1;
    QString Address2;
    QString tcomm;
    QString tref;
    QString tTel;
    QString tFax;
    QString tEmail;
    int nFys = 0;
    core::Money nVat;
    QString tVatReg;
    QString tPOSft;
    QString CodeITEM = QStringLiteral("Auto");
    QString CodeACC = QStringLiteral("Auto");
};

// Reads and stores the company settings row.
class CompanySettings {
public:
    explicit CompanySettings(db::Connection& c) : c_(c) {}

    // The row, or nothing while the table is empty.
    std::optional<CompanyRow> load();
    // Stores the row in one transaction: adds it when the table is empty, otherwise overwrites
    // the one row. Returns true when the row was added (the first Save of a new company).
    bool save(const CompanyRow& row);

    // What a text box stores: its text as typed, "-" when it is empty.
    static QString storedText(const QString& boxText);
    // The VAT percent a box holds: the number its text begins with (an optional "-", digits
    // and one "."), zero when it does not begin with a number ("", "-", ".", "x" -> 0;
    // "1." -> 1; ".5" -> 0.5; "-5" -> -5). A number beyond the amount limit raises core::Error.
    static core::Money vatFromText(const QString& text);
    // What a code-mode list stores: its text, "AUTO" when it shows no item.
    static QString codeMode(const QString& listText);
    // The main window's caption after the company details window closes.
    static QString shortCaption(const QString& companyName);

private:
    db::Connection& c_;
};

}  // namespace shell
