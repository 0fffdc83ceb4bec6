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

    // The row, or nothing while the table is empty. With `version`, the stored rows as read
    // (db::storedRowVersion; empty while there is none), read with them.
    std::optional<CompanyRow> load(QByteArray* version = nullptr);
    // Stores the row in one transaction: adds it when the table is empty, otherwise overwrites
    // the one row. Returns true when the row was added (the first Save of a new company). With
    // `loaded` (the version load() gave) refused with core::StaleRow, nothing written, when the
    // stored details are another version now: another user saved them meanwhile. `stored`
    // receives the version written, for the next Save of the window.
    bool save(const CompanyRow& row, const std::optional<QByteArray>& loaded = std::nullopt, QByteArray* stored = nullptr);

    // What a text box stores: its text as typed, "-" when it is empty.
    static QString storedText(const QString& boxText);
    // The notice of the VAT box's key filter, and of a VAT text that is no percentage.
    static constexpr const char* VatRefusal = "Numeric Data Required";
    // The VAT percent a box holds: its text as a number of digits and at most one "." ("" -> 0,
    // "1." -> 1, ".5" -> 0.5). Any other text ("-5", ".", "1,5", "x1") raises core::Error with
    // VatRefusal, a number beyond the amount limit with the too-large message.
    static core::Money vatFromText(const QString& text);
    // What a code-mode list stores: its text, "AUTO" when it shows no item.
    static QString codeMode(const QString& listText);

private:
    db::Connection& c_;
};

}  // namespace shell
