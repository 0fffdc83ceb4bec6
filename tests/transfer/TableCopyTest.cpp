#include "Fixtures.h"
#include "TransferFixture.h"

#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/TemporaryFiles.h"
#include "shell/Login.h"
#include "transfer/TableCopy.h"
#include "transfer/TransferSource.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

using transfer::TableCopy;
using transfer::TransferSource;

namespace {

// One row of every copied table in a source made by the program, a second memo line and two
// more users; the template's own rows (chart heads, the privileged user) are in both files.
const char* const FullSource[] = {
    "INSERT INTO tblComInfo (tName, Address1, Address2, tcomm, tref, tTel, tFax, tEmail, nFys, nVat, tVatReg, tPOSft, "
    "CodeITEM, CodeACC) VALUES ('Source Co', 'Road 1', 'Town', 'c', 'r', '555', '556', 'a@b', 3, 15.5, 'VR-9', 'POS', "
    "'Manual', 'Manual')",
    "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, tAddress, nOpnBal, nBalance, tTel, tEmail, "
    "tStatus, FixedMBudjet, tActive, nLevel, nDisPer, nCustType, nEmp, nBuiltIn, Debit, Credit) VALUES "
    "('C-0002', 'Acme', 'ASSETS', 'C', 'Street', 120.25, 7, 'T', 'E', 5, 300, 1, 1, 2.5, 6, 1, 1, 9, 9)",
    "INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName, tuNit) VALUES ('G01', 'Tools', 'box')",
    "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit, npp, nSalePrice, nStockPrice, tStock, tOpnStock, "
    "nReOrSize, nReOrLabel, nDiscount, nsQny) VALUES ('I001', 'Hammer', 'Tools', 'pcs', 10, 14.5, 12, 3, 4, 5, 6, 1, 99)",
    "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
    "nAmount, nVouPost, tuser, t1) VALUES ('240105', 'P240105001', 'I001', 'Hammer', 'S-0001', 2, '1y', 'pcs', 'SN1', 10, "
    "20, 1, 'ayla', 'X')",
    "INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, nBillTotal, nDisPer, nDiscount, nVatPer, nVat, nAtp, tf1, "
    "tAccCode, nBankPost, nPaidAmount, nDueAdv, tProID, tPgNo, tNote, nPreDue, tuser, tComCustName, PostFlag) VALUES "
    "('240105', 'P240105001', 'S-0001', 20, 5, 1, 10, 1.9, 20.9, 'memo', '006-001', 1, 5, 15.9, '00001', 'p2', 'n', 4, "
    "'ayla', 'Supplier', 1)",
    "INSERT INTO \"4tblPurRet\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
    "nAmount, nVouPost, tuser) VALUES ('240106', 'P240105001', 'I001', 'Hammer', 'S-0001', 1, '00001', 'pcs', 'bent', 10, "
    "10, 0, 'ayla')",
    "INSERT INTO \"5tblPurRetMST\" (dDate, tMemo, tCustcode, nBillTotal, nDiscount, nAtp, tAccCode, nBankPost, nPaidAmount, "
    "nDueAdv, tProID, tPgNo, tNote, tuser, tComCustName) VALUES ('240106', 'P240105001', 'S-0001', 10, 0, 10, '006-001', 0, "
    "10, 0, '00001', 'p', 'ret', 'ayla', 'Supplier')",
    "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
    "nAmount, n1, nVouPost, tuser) VALUES ('240107', 'S240107001', 'I001', 'Hammer', 'C-0002', 1, '6m', 'pcs', 'SN1', 14.5, "
    "14.5, 10, 0, 'bora')",
    "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
    "nAmount, n1, nVouPost, tuser) VALUES ('240107', 'S240107001', 'I001', 'Hammer', 'C-0002', 0.5, '-', 'pcs', '-', 14.5, "
    "7.25, 10, 0, 'bora')",
    "INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, nBillTotal, nDisPer, nDiscount, nVatPer, nVat, nAtp, tf1, "
    "tAccCode, nBankPost, nPaidAmount, nDueAdv, tProID, tPgNo, tNote, nPreDue, tuser, tComCustName, PostFlag) VALUES "
    "('240107', 'S240107001', 'C-0002', 21.75, 0, 0, 0, 0, 21.75, 'x', '006-001', 0, 21.75, 0, '00001', '', '', 0, "
    "'bora', 'Acme', 0)",
    // Two lines of one item without a serial ("N/A", as the return window stores them): not one
    // serial on two lines.
    "INSERT INTO \"7tblSaleRet\" (dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, "
    "nAmount, extNUM1, nVouPost, tuser) VALUES ('240108', 'S240107001', 'I001', 'Hammer', 'C-0002', 0.5, '00001', 'pcs', "
    "'N/A', 14.5, 7.25, 4.5, 0, 'bora'), ('240108', 'S240107001', 'I001', 'Hammer', 'C-0002', 0.5, '00001', 'pcs', "
    "'N/A', 14.5, 7.25, 4.5, 0, 'bora')",
    "INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nBillTotal, nDiscount, nAtp, tAccCode, nBankPost, nPaidAmount, "
    "nDueAdv, tProID, tPgNo, tNote, tuser, tComCustName) VALUES ('240108', 'S240107001', 'C-0002', 14.5, 0, 14.5, "
    "'006-001', 2, 14.5, 0, '00001', '', '', 'bora', 'Acme')",
    "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, TrnDesc, Amount, "
    "PostFlag, vouflag, nBankPost, cRefNo, \"User\") VALUES ('240109', '006-001', 'C-0002', '00001', 'JV240109001', "
    "'Payee', 'CH-1', '240109 cheque', 1234.5678, 1, 1, 2, 'R1', 'bora')",
    "INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('Ayla', 'plain-one', 'Sale')",
    "INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('Bora', :hash, 'Accounts')",
    // An ID with blanks around it, as earlier versions stored some: it arrives without them.
    "INSERT INTO tblPassword (tName, tpass, tStat) VALUES (' Cem ', '', 'Operator')",
};

class TableCopyTest : public TransferFixture {
protected:
    void fillFullSource()
    {
        QStringList sql;
        for (const char* s : FullSource) sql << QString::fromLatin1(s);
        sourceExec(sql, {{QStringLiteral(":hash"),
                          core::PasswordHash::hash(QStringLiteral("pass-two"), core::PasswordHash::Strength::Fast)}});
    }
};

struct MappingCase {
    int command;
    int written;
    const char* check;  // read from the target after the copy
    const char* expected;
};

// Each command's mapping: source columns, the constants, and the columns left at their default.
const MappingCase Mappings[] = {
    {1, 1,
     "SELECT tName, Address1, Address2, tcomm, tref, tTel, tFax, tEmail, nFys, nVat, tVatReg, tPOSft, CodeITEM, CodeACC FROM tblComInfo",
     "Source Co|Road 1|Town|c|r|555|556|a@b|0|15.5|-|-|AUTO|AUTO"},
    {2, 1,
     "SELECT tCustcode, tName, tType, nParCode, tAddress, nOpnBal, nBalance, tTel, tEmail, tStatus, FixedMBudjet, tActive, "
     "nLevel, nDisPer, nCustType, nEmp, nBuiltIn, Debit, Credit FROM tblChartOfAccount WHERE tCustcode = 'C-0002'",
     "C-0002|Acme|ASSETS|C|Street|120.25|7|T|E|5|300|1|1|2.5|6|0|0|0|0"},
    {3, 1, "SELECT tGroupCode, tGroupName, tuNit, tGroupNameKey FROM \"1tblGroup\"", "G01|Tools|pp|tools"},
    {4, 1,
     "SELECT tItemCode, tItemName, tGroupName, tuNit, npp, nSalePrice, nStockPrice, tStock, tOpnStock, nReOrSize, "
     "nReOrLabel, nDiscount, nsQny, tGroupNameKey, tuNitKey FROM \"2tblItem\"",
     "I001|Hammer|Tools|pcs|10|14.5|12|3|4|5|6|1|0|tools|pcs"},
    {5, 1,
     "SELECT dDate, tMemo, tItemCode, tItemName, tCustcode, tQuantity, tProID, tuNit, tDesc, tPRate, nAmount, nVouPost, "
     "tuser, t1, tDescKey FROM \"4tblPurchase\"",
     "240105|P240105001|I001|Hammer|S-0001|2|1y|pcs|SN1|10|20|1|ayla|X|sn1"},
    {6, 1,
     "SELECT dDate, tMemo, tCustcode, nBillTotal, nDisPer, nDiscount, nVatPer, nVat, nAtp, tf1, tAccCode, nBankPost, "
     "nPaidAmount, nDueAdv, tProID, tPgNo, tNote, nPreDue, tuser, tComCustName, PostFlag FROM \"5Purchasemst\"",
     "240105|P240105001|S-0001|20|5|1|10|1.9|20.9|memo|006-001|1|5|15.9|00001|p2|n|4|ayla|Supplier|1"},
    {7, 1, "SELECT dDate, tMemo, tQuantity, tDesc, nAmount, tuser, tDescKey FROM \"4tblPurRet\"",
     "240106|P240105001|1|bent|10|ayla|bent"},
    {8, 1,
     "SELECT dDate, tMemo, tCustcode, nBillTotal, nAtp, tAccCode, nPaidAmount, tNote, tuser, tComCustName FROM \"5tblPurRetMST\"",
     "240106|P240105001|S-0001|10|10|006-001|10|ret|ayla|Supplier"},
    {9, 2, "SELECT tMemo, tQuantity, tDesc, nAmount, n1, tuser, tDescKey FROM \"7tblSale\" ORDER BY tQuantity",
     "S240107001|0.5|-|7.25|10|bora|-\nS240107001|1|SN1|14.5|10|bora|sn1"},
    {10, 1, "SELECT tMemo, nBillTotal, tf1, nAtp, PostFlag FROM \"8Salemst\"", "S240107001|21.75|x|21.75|0"},
    {11, 2, "SELECT dDate, tMemo, tItemCode, tQuantity, tDesc, extNUM1, tuser, tDescKey FROM \"7tblSaleRet\"",
     "240108|S240107001|I001|0.5|N/A|4.5|bora|n/a\n240108|S240107001|I001|0.5|N/A|4.5|bora|n/a"},
    {12, 1, "SELECT tMemo, nBankPost, nAtp FROM \"8SaleRetMST\"", "S240107001|2|14.5"},
    {13, 1,
     "SELECT TrnDate, TrnAccount, CtrlAccount, tProID, VoucherNo, Payee, ChequeNo, TrnDesc, Amount, PostFlag, vouflag, "
     "nBankPost, cRefNo, \"User\" FROM JournalMisc",
     "240109|006-001|C-0002|00001|JV240109001|Payee|CH-1|240109 cheque|1234.5678|1|0|2|R1|bora"},
    {14, 3, "SELECT tName, tStat, tpass = '' FROM tblPassword WHERE tName <> 'QWTELS' ORDER BY tName",
     "Ayla|Sale|0\nBora|Accounts|0\nCem|Operator|1"},
};

TEST_F(TableCopyTest, EachCommandCopiesItsTableWithItsMappingAndConstants)
{
    fillFullSource();
    TransferSource source = openSource();
    TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
    const QString indexesBefore = indexes();
    for (const MappingCase& m : Mappings) {
        SCOPED_TRACE(m.command);
        EXPECT_EQ(copy.run(m.command), m.written);
        EXPECT_EQ(rows(target(), m.check), QString::fromLatin1(m.expected));
    }
    EXPECT_EQ(indexes(), indexesBefore);  // set aside for the copy into empty tables, made again
}

TEST_F(TableCopyTest, ASecondRunCopiesNothingAndKeysInTheTargetKeepTheirRows)
{
    fillFullSource();
    // Already in the target: the account under another name, the user in another letter case and
    // with a blank after it (as earlier versions stored IDs), one line of the sale memo, and the
    // company's own settings row.
    targetExec(
        {"INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) VALUES ('C-0002', 'Mine', 'ASSETS', 'C', 1)",
         "INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('AYLA ', '', 'Admin')",
         "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity) VALUES ('240101', 'S240107001', 'X', 9)",
         "INSERT INTO tblComInfo (tName) VALUES ('Mine')"});
    // A memo of two lines that the target does not hold: both lines come.
    sourceExec({"INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode) VALUES ('240110', 'S240110001', 'I001')",
                "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode) VALUES ('240110', 'S240110001', 'I002')"});
    {
        TransferSource source = openSource();
        TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
        EXPECT_EQ(copy.run(1), 0);
        EXPECT_EQ(copy.run(2), 0);
        EXPECT_EQ(copy.run(9), 2);
        EXPECT_EQ(copy.run(14), 2);
        for (int n = 3; n <= 13; ++n)
            if (n != 9) copy.run(n);
    }
    EXPECT_EQ(rows(target(), "SELECT tName FROM tblComInfo"), "Mine");
    EXPECT_EQ(rows(target(), "SELECT tName FROM tblChartOfAccount WHERE tCustcode = 'C-0002'"), "Mine");
    EXPECT_EQ(rows(target(), "SELECT tName, tStat FROM tblPassword WHERE LOWER(tName) LIKE 'ayla%'"), "AYLA |Admin");
    EXPECT_EQ(rows(target(), "SELECT tMemo, tItemCode FROM \"7tblSale\" ORDER BY tMemo, tItemCode"),
              "S240107001|X\nS240110001|I001\nS240110001|I002");

    const QString before = tableCounts();
    TransferSource again = openSource();
    TableCopy copy(*again.db, target(), again.order, core::PasswordHash::Strength::Fast);
    for (const transfer::Command& c : transfer::commands()) EXPECT_EQ(copy.run(c), 0) << c.caption;
    EXPECT_EQ(tableCounts(), before);
}

TEST_F(TableCopyTest, PasswordsArriveAsHashesThatLogInWithTheSourcePassword)
{
    fillFullSource();
    TransferSource source = openSource();
    TableCopy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast).run(14);
    auto logsIn = [&](const char* id, const char* password) {
        const auto user = shell::findUser(target(), QString::fromLatin1(id));
        return user && shell::passwordMatches(*user, QString::fromLatin1(password));
    };
    EXPECT_TRUE(rows(target(), "SELECT tpass FROM tblPassword WHERE tName = 'Ayla'").startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(logsIn("Ayla", "plain-one"));
    EXPECT_TRUE(logsIn("Bora", "pass-two"));
    EXPECT_FALSE(logsIn("Bora", "plain-one"));
    EXPECT_EQ(rows(target(), "SELECT tpass FROM tblPassword WHERE tName = 'Cem'"), QString());
    EXPECT_FALSE(logsIn("Cem", ""));
}

struct DateCase {
    const char* source;
    const char* dayFirst;   // stored from a day-first source; empty: refused
    const char* yearFirst;  // stored from a source without the key; empty: refused
};

const DateCase Dates[] = {
    {"311224", "241231", "311224"},  // a plain swap; read as "yymmdd" it is 24 December 2031
    {"300224", "", "300224"},        // 30 February
    {"010100", "000101", ""},        // 1 January 2000; as "yymmdd" day 00
    {"31122", "", ""},               // five characters
    {"ab1224", "", ""},              // letters
    {"", "", ""},                    // empty
};

TEST_F(TableCopyTest, DatesAreSwappedOnlyFromADayFirstSourceAndMustNameARealDay)
{
    for (bool dayFirst : {true, false}) {
        for (const DateCase& d : Dates) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(d.source), dayFirst ? "dmy" : "ymd").toStdString());
            resetFiles();
            // A good voucher first: a refused date takes it back out.
            sourceExec(
                {"INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('010124', '006-001', 'C-0001', 'JV1', 1)",
                 "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES (:d, '006-001', 'C-0001', 'JV2', 1)"},
                {{QStringLiteral(":d"), QString::fromLatin1(d.source)}});
            if (dayFirst) sourceExec({"INSERT INTO meta (\"key\", \"value\") VALUES ('date_order', 'dmy')"});
            TransferSource source = openSource();
            ASSERT_EQ(source.order, dayFirst ? transfer::DateOrder::DayFirst : transfer::DateOrder::YearFirst);
            const QString expected = QString::fromLatin1(dayFirst ? d.dayFirst : d.yearFirst);
            TableCopy copy(*source.db, target(), source.order);
            if (expected.isEmpty()) {
                try {
                    copy.run(13);
                    ADD_FAILURE() << "copied";
                } catch (const transfer::CopyError& e) {
                    EXPECT_EQ(
                        e.text(),
                        QStringLiteral("Nothing was copied to JournalMisc. Row \"JV2\", column TrnDate: \"%1\" is not a date.")
                            .arg(QLatin1String(d.source)));
                }
                EXPECT_EQ(rows(target(), "SELECT COUNT(*) FROM JournalMisc"), "0");
            } else {
                EXPECT_EQ(copy.run(13), 2);
                EXPECT_EQ(rows(target(), "SELECT TrnDate FROM JournalMisc WHERE VoucherNo = 'JV2'"), expected);
            }
        }
    }
}

struct NumberCase {
    const char* name;
    const char* sql;  // the faulty or edge row, bound with :v
    QVariant value;
    const char* check;   // read from the target when copied
    const char* result;  // the stored value, or the end of the refusal notice
    int command;
};

const char* const JournalRow =
    "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', '006-001', 'C-0001', 'JV9', :v)";
const char* const JournalFlagRow =
    "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, nBankPost) VALUES ('240101', '006-001', 'C-0001', 'JV9', :v)";
const char* const UserRow = "INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('Zed', '', :v)";
const char* const JournalAmount = "SELECT Amount FROM JournalMisc WHERE VoucherNo = 'JV9'";

const NumberCase Numbers[] = {
    {"the limit", JournalRow, 99999999999.9999, JournalAmount, "99999999999.9999", 13},
    {"one unit past it", JournalRow, 100000000000.0, nullptr, "JV9\", column Amount: The amount is too large.", 13},
    {"a negative past it", JournalRow, -100000000000.0001, nullptr, "JV9\", column Amount: The amount is too large.", 13},
    {"a fifth decimal", JournalRow, 1.00001, nullptr, "JV9\", column Amount: \"1.00001\" has more than four decimals.", 13},
    {"a stored sum", JournalRow, 0.1 + 0.2, JournalAmount, "0.3", 13},
    {"a negative amount", JournalRow, -12.3456, JournalAmount, "-12.3456", 13},
    {"text in an amount", JournalRow, QStringLiteral("12,5"), nullptr, "JV9\", column Amount: \"12,5\" is not a number.", 13},
    {"text in a flag", JournalFlagRow, QStringLiteral("x"), nullptr, "JV9\", column nBankPost: \"x\" is not a whole number.", 13},
    {"a fraction in a flag", JournalFlagRow, 1.5, nullptr, "JV9\", column nBankPost: \"1.5\" is not a whole number.", 13},
    {"a role outside the five", UserRow, QStringLiteral("Boss"), nullptr, "Zed\", column tStat: \"Boss\" is not a role.", 14},
};

TEST_F(TableCopyTest, NumbersFollowTheMoneyRuleOrRefuseTheWholeCommand)
{
    for (const NumberCase& n : Numbers) {
        SCOPED_TRACE(n.name);
        resetFiles();
        // A good row first, and a source that ignores its own checks, as a hand-made file may.
        sourceExec(
            {"PRAGMA ignore_check_constraints = 1",
             "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', '006-001', 'C-0001', 'JV1', 5)",
             "INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('Abe', '', 'Sale')", n.sql},
            {{QStringLiteral(":v"), n.value}});
        const QString before = tableCounts();
        TransferSource source = openSource();
        TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
        if (n.check) {
            EXPECT_EQ(copy.run(n.command), 2);
            EXPECT_EQ(rows(target(), n.check), QString::fromLatin1(n.result));
            continue;
        }
        try {
            copy.run(n.command);
            ADD_FAILURE() << "copied";
        } catch (const transfer::CopyError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Nothing was copied to ") +
                                            QString::fromLatin1(transfer::command(n.command).table)))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith(QString::fromLatin1(n.result))) << e.text().toStdString();
        }
        EXPECT_EQ(tableCounts(), before);
    }
}

TEST_F(TableCopyTest, ARowTheTargetRefusesRollsTheCommandBack)
{
    // Two serial numbers alike on one memo pass the source's unique index only when it is gone.
    sourceExec({"DROP INDEX ux_Sale_serial",
                "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tDesc) VALUES ('240101', 'S1', 'I1', 'SN')",
                "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tDesc) VALUES ('240101', 'S1', 'I1', 'SN')"});
    TransferSource source = openSource();
    const QString indexesBefore = indexes();
    try {
        TableCopy(*source.db, target(), source.order).run(9);
        ADD_FAILURE() << "copied";
    } catch (const transfer::CopyError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Nothing was copied to 7tblSale. Row \"S1\": ")))
            << e.text().toStdString();
    }
    EXPECT_EQ(rows(target(), "SELECT COUNT(*) FROM \"7tblSale\""), "0");
    EXPECT_EQ(indexes(), indexesBefore);
}

TEST_F(TableCopyTest, AnEmptySourceWritesNothing)
{
    TransferSource source = openSource();
    TableCopy copy(*source.db, target(), source.order);
    for (const transfer::Command& c : transfer::commands()) EXPECT_EQ(copy.run(c), 0) << c.caption;
    EXPECT_EQ(rows(target(), "SELECT COUNT(*) FROM tblComInfo"), "0");
}

// A journal row names two accounts of the target's chart, or the command is refused naming the
// row and the account: one that is nowhere, or only in the source's chart until that is copied.
TEST_F(TableCopyTest, JournalRowsNameAccountsOfTheChart)
{
    sourceExec(
        {"INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) VALUES ('C-0009', 'Acme', 'ASSETS', 'C', 1)",
         "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES "
         "('240101', '006-001', 'C-0001', 'JV1', 5), ('240102', '006-001', 'C-0009', 'JV2', 6)"});
    const auto refused = [&](TableCopy& copy, const QString& notice) {
        try {
            copy.run(13);
            ADD_FAILURE() << "copied";
        } catch (const transfer::CopyError& e) {
            EXPECT_EQ(e.text(), notice);
        }
        EXPECT_EQ(rows(target(), "SELECT COUNT(*) FROM JournalMisc"), "0");
    };
    {
        TransferSource source = openSource();
        TableCopy copy(*source.db, target(), source.order);
        refused(copy, QStringLiteral("Nothing was copied to JournalMisc. Row \"JV2\", column CtrlAccount: \"C-0009\" is not "
                                     "in the chart of accounts."));
        EXPECT_EQ(copy.run(2), 1);
        EXPECT_EQ(copy.run(13), 2);
    }
    resetFiles();
    sourceExec({"INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES "
                "('240101', '006-001', 'C-0001', 'JV1', 5), ('240102', 'NOWHERE', 'C-0001', 'JV2', 6)"});
    TransferSource source = openSource();
    TableCopy copy(*source.db, target(), source.order);
    refused(copy, QStringLiteral("Nothing was copied to JournalMisc. Row \"JV2\", column TrnAccount: \"NOWHERE\" is not in "
                                 "the chart of accounts."));
}

// A source whose table lost its key may hold one key twice: the command is refused, naming the
// key, and writes nothing, whether the target is empty, holds rows already, or compares the key
// without regard to letter case.
struct DuplicateCase {
    const char* table;
    int command;
    const char* rows;  // inserted into the source once its table has no key
    const char* key;
};

const DuplicateCase Duplicates[] = {
    {"JournalMisc", 13,
     "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES "
     "('240101', '006-001', 'C-0001', 'J240101001', 5), ('240101', '006-001', 'C-0001', 'J240101002', 6), ('240102', 'C', 'D', 'J240101001', 7)",
     "J240101001"},
    {"tblChartOfAccount", 2,
     "INSERT INTO tblChartOfAccount (tCustcode, tName, tType, nParCode, nLevel) VALUES "
     "('C-0009', 'One', 'ASSETS', 'C', 1), ('C-0009', 'Two', 'ASSETS', 'C', 1)",
     "C-0009"},
    {"tblPassword", 14, "INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('Ayla', '', 'Sale'), ('AYLA', '', 'Admin')",
     "AYLA"},
    {"8Salemst", 10,
     "INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode) VALUES ('240107', 'S240107001', 'C-1'), ('240108', 'S240107001', 'C-2')",
     "S240107001"},
};

TEST_F(TableCopyTest, AKeyTheSourceHoldsTwiceRefusesTheCommand)
{
    for (const DuplicateCase& d : Duplicates) {
        SCOPED_TRACE(d.table);
        resetFiles();
        remakeSourceTable(QString::fromLatin1(d.table),
                          [](QString sql) { return sql.replace(QStringLiteral(" PRIMARY KEY"), QString()); });
        sourceExec({d.rows});
        const QString before = tableCounts();
        const QString indexesBefore = indexes();
        TransferSource source = openSource();
        try {
            TableCopy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast).run(d.command);
            ADD_FAILURE() << "copied";
        } catch (const transfer::CopyError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Nothing was copied to %1. Row \"%2\": the source holds this key twice.")
                                    .arg(QLatin1String(d.table), QLatin1String(d.key)));
        }
        EXPECT_EQ(tableCounts(), before);
        EXPECT_EQ(indexes(), indexesBefore);
    }
}

// The user may stop a copy at any stage (here at the second report of each): it stops within the
// running statement, writes nothing, and leaves both files usable for the next copy.
TEST_F(TableCopyTest, ACancelledCopyWritesNothing)
{
    sourceJournalRows(3000);
    const QString indexesBefore = indexes();
    TransferSource source = openSource();
    for (const auto stage : {transfer::CopyStep::Checking, transfer::CopyStep::Copying, transfer::CopyStep::Indexing}) {
        SCOPED_TRACE(stage);
        TableCopy copy(*source.db, target(), source.order);
        int reports = 0;
        qint64 total = -1;
        copy.setProgress([&](const transfer::CopyStep& s) {
            if (s.stage == transfer::CopyStep::Copying) total = s.total;
            return !(s.stage == stage && ++reports >= 2);
        });
        EXPECT_THROW(copy.run(13), transfer::CopyCancelled);
        EXPECT_EQ(reports, 2);
        if (stage != transfer::CopyStep::Checking) {
            EXPECT_EQ(total, 3000);
        }
        EXPECT_EQ(rows(target(), "SELECT COUNT(*) FROM JournalMisc"), "0");
        EXPECT_EQ(indexes(), indexesBefore);
    }
    EXPECT_EQ(TableCopy(*source.db, target(), source.order).run(13), 3000);
    EXPECT_EQ(indexes(), indexesBefore);
}

struct SourceFault {
    const char* name;
    void (*spoil)(TransferFixture&);
    const char* notice;
};

const SourceFault SourceFaults[] = {
    {"missing file", [](TransferFixture& f) { QFile::remove(f.sourcePath); }, "Could not find file"},
    {"random bytes", [](TransferFixture& f) { f.writeSourceBytes(QByteArray(4096, '\x5a')); }, "is not a company file."},
    {"another password",
     [](TransferFixture& f) {
         f.sourceExec(
             {"UPDATE meta SET \"value\" = :h WHERE \"key\" = 'db_password_hash'"},
             {{QStringLiteral(":h"), core::PasswordHash::hash(QStringLiteral("elsewhere"), core::PasswordHash::Strength::Fast)}});
     },
     "Not a valid password."},
    // The folder copied with hard links: the source is one file under two names.
    {"a second name",
     [](TransferFixture& f) {
         const QString other = QFileInfo(f.sourcePath).absolutePath() + QStringLiteral("/linked.korvana");
         QFile::remove(other);
         ASSERT_EQ(::link(QFile::encodeName(f.sourcePath).constData(), QFile::encodeName(other).constData()), 0);
     },
     "has a second name (a hard link"},
    {"a newer schema",
     [](TransferFixture& f) { f.sourceExec({"UPDATE meta SET \"value\" = '99' WHERE \"key\" = 'schema_version'"}); },
     "made by a newer version of the program"},
    {"an unknown date order",
     [](TransferFixture& f) { f.sourceExec({"INSERT INTO meta (\"key\", \"value\") VALUES ('date_order', 'mdy')"}); },
     "unknown order"},
};

TEST_F(TableCopyTest, ASourceThatFailsTheChecksIsRefusedAndLeftAsItWas)
{
    for (const SourceFault& f : SourceFaults) {
        SCOPED_TRACE(f.name);
        resetFiles();
        f.spoil(*this);
        const QByteArray bytes = sourceBytes();
        try {
            openSource();
            ADD_FAILURE() << "opened";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(f.notice))) << e.text().toStdString();
        }
        EXPECT_EQ(sourceBytes(), bytes);
    }
}

// With no temporary folder that can be used, a copy is refused with the one notice before it reads
// or writes anything, an older source is not read through an upgraded copy, and nothing is put in
// the current folder (here the company's own folder).
TEST_F(TableCopyTest, WithNoUsableTemporaryFolderACopyIsRefused)
{
    fillFullSource();
    const QString missing = QDir(app.dir.path()).filePath(QStringLiteral("no-such-folder"));
    const QStringList fallbacks{QDir(app.dir.path()).filePath(QStringLiteral("no-fallback"))};
    const QString wasCurrent = QDir::currentPath();
    const QString here = QFileInfo(app.companyPath).absolutePath();
    const QByteArray targetBytes = testing_support::fileHash(app.companyPath);
    const QString older = QDir(app.dir.path()).filePath(QStringLiteral("older.korvana"));
    db::Schema::createCompany(*db::Connection::openRaw(older), core::Settings().CompanyDbPassword,
                              core::PasswordHash::Strength::Fast, db::Schema::CurrentVersion - 1);
    const QStringList before = QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    {
        TransferSource source = openSource();
        const testing_support::TemporaryFolderNamed named(missing, &fallbacks);
        ASSERT_TRUE(QDir::setCurrent(here));
        const QString notice = db::TemporaryFolder::unusableText({missing, fallbacks.first()});
        TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
        for (const transfer::Command& c : transfer::commands()) {
            SCOPED_TRACE(c.caption);
            EXPECT_EQ(testing_support::refusalOf([&] { copy.run(c); }), notice);
        }
        EXPECT_EQ(testing_support::refusalOf([&] {
                      TransferSource::open(older, app.state->settings().resolvedTransferSourcePassword(), target());
                  }),
                  notice);
        QDir::setCurrent(wasCurrent);
    }
    EXPECT_EQ(QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(testing_support::fileHash(app.companyPath), targetBytes);
}

TEST_F(TableCopyTest, TheSourceIsOnlyRead)
{
    fillFullSource();
    QFile::setPermissions(sourcePath, QFile::ReadOwner);  // a read-only file opens all the same
    const QByteArray bytes = sourceBytes();
    {
        TransferSource source = openSource();
        TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
        for (const transfer::Command& c : transfer::commands()) copy.run(c);
        EXPECT_THROW(source.db->exec(QStringLiteral("DELETE FROM JournalMisc")), db::DbError);
    }
    EXPECT_EQ(sourceBytes(), bytes);
    EXPECT_FALSE(QFile::exists(sourcePath + QStringLiteral("-journal")));
}

bool ownerOnly(const QFileInfo& info)
{
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (info.permissions() & others) == 0 && info.permissions().testFlag(QFile::ReadOwner);
}

// Names (serials, category and unit names) arrive as the stores write them: without white space
// of any kind or invisible characters around them, in the letters of the source, each with its key,
// from a source of this version and from one of the version before the keys.
TEST_F(TableCopyTest, NamesArriveAsTheStoresWriteThemWithTheirKeys)
{
    struct Case {
        const char16_t* source;
        const char16_t* stored;
        const char16_t* key;
    };
    const Case cases[] = {
        {u"SN-4\t", u"SN-4", u"sn-4"},         {u"\u00A0SN-4", u"SN-4", u"sn-4"},           {u"SN-4\u3000", u"SN-4", u"sn-4"},
        {u"\r\nSN-4\r\n", u"SN-4", u"sn-4"},   {u"SN-4\u200B", u"SN-4", u"sn-4"},           {u"\uFEFFSN-4", u"SN-4", u"sn-4"},
        {u"\u212AB-4", u"\u212AB-4", u"kb-4"}, {u"\u00C4B-4 ", u"\u00C4B-4", u"\u00E4b-4"},
    };
    for (const int version : {db::Schema::CurrentVersion - 1, db::Schema::CurrentVersion}) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf16(c.source);
            SCOPED_TRACE(
                QStringLiteral("version %1, %2").arg(version).arg(QString::fromLatin1(name.toUtf8().toHex(' '))).toStdString());
            resetFiles();
            makeOlderSource(version);
            sourceExec({QStringLiteral("INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('G01', :n)"),
                        QStringLiteral("INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('I001', "
                                       "'Hammer', :n, :n)"),
                        QStringLiteral("INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tDesc) VALUES ('240105', "
                                       "'P240105001', 'I001', :n)"),
                        QStringLiteral("INSERT INTO \"7tblSaleRet\" (dDate, tMemo, tItemCode, tDesc) VALUES ('240105', "
                                       "'S240105001', 'I001', :n)")},
                       {{QStringLiteral(":n"), name}});
            TransferSource source = openSource();
            TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
            for (int command : {3, 4, 5, 11}) copy.run(command);
            const QString one = QString::fromUtf16(c.stored) + u'|' + QString::fromUtf16(c.key);
            EXPECT_EQ(rows(target(), "SELECT tGroupName, tGroupNameKey FROM \"1tblGroup\""), one);
            EXPECT_EQ(rows(target(), "SELECT tGroupName, tGroupNameKey, tuNit, tuNitKey FROM \"2tblItem\""), one + u'|' + one);
            EXPECT_EQ(rows(target(), "SELECT tDesc, tDescKey FROM \"4tblPurchase\""), one);
            EXPECT_EQ(rows(target(), "SELECT tDesc, tDescKey FROM \"7tblSaleRet\""), one);
        }
    }
}

// A command whose rows would give a serial piece of the company a second piece, a category or unit
// a second name with one key (another spelling, or a second category), or a memo two lines of one
// serial is refused, naming the table, the source row and the key, and writes nothing; from a
// source of any version, the target holding the category, the unit and the piece already.
TEST_F(TableCopyTest, RowsThatWouldBreakWhatTheKeysGuardRefuseTheCommand)
{
    struct Clash {
        int command;
        const char* rows;
        const char* notice;
        bool everyVersion = false;  // from sources of every version, else of this one
    };
    const Clash clashes[] = {
        {3, "INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('G02', 'KABEL')",
         "Nothing was copied to 1tblGroup. Row \"G02\": the category name \"KABEL\" (key \"kabel\") is the company's category "
         "001 already; one name is one category.",
         true},
        {4, "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('I002', 'Plug', ' kabel', 'pcs')",
         "Nothing was copied to 2tblItem. Row \"I002\": the category name \"kabel\" (key \"kabel\") is spelt \"Kabel\" in the "
         "company; one category has one name."},
        {4, "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('I002', 'Plug', 'Kabel', 'PCS')",
         "Nothing was copied to 2tblItem. Row \"I002\": the unit name \"PCS\" (key \"pcs\") is spelt \"pcs\" in the company; "
         "one unit has one name."},
        {5,
         "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240105', 'P240105001', 'I001', 1, "
         "' sn-1 ')",
         "Nothing was copied to 4tblPurchase. Row \"P240105001\": the serial \"sn-1\" (key \"sn-1\") of item I001 is a piece "
         "of the company already (4tblPurchase, memo P240101001); the copy would make it a second piece.",
         true},
        // Within the source: the earlier row is named as the source's, not the company's.
        {3, "INSERT INTO \"1tblGroup\" (tGroupCode, tGroupName) VALUES ('G05', 'Bolt'), ('G06', 'BOLT')",
         "Nothing was copied to 1tblGroup. Row \"G06\": the category name \"BOLT\" (key \"bolt\") is the source's category "
         "G05 already; one name is one category.",
         true},
        {4,
         "INSERT INTO \"2tblItem\" (tItemCode, tItemName, tGroupName, tuNit) VALUES ('I002', 'Plug', 'Tools', 'pcs'), "
         "('I003', 'Nut', 'TOOLS', 'pcs')",
         "Nothing was copied to 2tblItem. Row \"I003\": the category name \"TOOLS\" (key \"tools\") is spelt \"Tools\" in "
         "the source's row \"I002\"; one category has one name."},
        {9,
         "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240105', 'S240105001', 'I002', 1, "
         "'SN-9'), ('240105', 'S240105001', 'I002', 1, 'sn-9')",
         "Nothing was copied to 7tblSale. Row \"S240105001\": the serial \"sn-9\" (key \"sn-9\") of item I002 stands on two "
         "lines of this memo."},
        {9,
         "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc) VALUES ('240105', 'S240105001', 'I002', 1, "
         "'SN-9'), ('240105', 'S240105001', 'I002', 1, 'SN-9 ')",
         "Nothing was copied to 7tblSale. Row \"S240105001\": the serial \"SN-9\" (key \"sn-9\") of item I002 stands on two "
         "lines of this memo."},
    };
    for (const int version : {1, 5, 6, 7, db::Schema::CurrentVersion}) {
        for (const Clash& clash : clashes) {
            if (version != db::Schema::CurrentVersion && !clash.everyVersion) continue;
            SCOPED_TRACE(QStringLiteral("version %1: %2").arg(version).arg(QLatin1String(clash.rows)).toStdString());
            resetFiles();
            if (version != db::Schema::CurrentVersion) makeOlderSource(version);
            const auto put = [&](const char* table, const db::Row& row) { target().insert(table, row); };
            put(db::tables::ItemGroup, {{"tGroupCode", "001"}, {"tGroupName", "Kabel"}});
            put(db::tables::Unit, {{"tuNit", "pcs"}});
            put(db::tables::Item, {{"tItemCode", "I001"}, {"tItemName", "Phone"}, {"tGroupName", "Kabel"}, {"tuNit", "pcs"}});
            put(db::tables::Purchase, {{"dDate", "240101"}, {"tMemo", "P240101001"}, {"tItemCode", "I001"}, {"tDesc", "SN-1"}});
            sourceExec({QString::fromLatin1(clash.rows)});
            const QString before = tableCounts();
            TransferSource source = openSource();
            try {
                TableCopy(*source.db, target(), source.order).run(clash.command);
                ADD_FAILURE() << "copied";
            } catch (const transfer::CopyError& e) {
                EXPECT_EQ(e.text(), QString::fromLatin1(clash.notice));
            }
            EXPECT_EQ(tableCounts(), before);
        }
    }
}

// A memo's or return's header is copied only where the company holds its lines, so that no memo
// stands with a total and no lines (a party's balance moved, the stock not): whether the header
// command runs before the lines command or after it refused the lines, it is refused naming the
// memos, and says which of them the source holds no lines of either; once the lines are in, it
// copies. From a source of every version.
TEST_F(TableCopyTest, AHeaderIsCopiedOnlyWithTheLinesOfItsMemo)
{
    struct Kind {
        int lines;
        int header;
        const char* lineRows;   // two lines of the memo, serials :a and :b
        const char* clashing;   // :a that the lines command refuses (:b is "SN-9")
        const char* headerRows;  // the memo's header, and one of a memo without lines
        const char* notice;
    };
    const Kind kinds[] = {
        {5, 6,
         "INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc, nAmount) VALUES ('250101', 'P250101001', "
         "'I001', 1, :a, 25), ('250101', 'P250101001', 'I001', 1, :b, 25)",
         "SN-1",  // a piece of the company already
         "INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp) VALUES ('250101', 'P250101001', 'S-0001', "
         "50, 50), ('250102', 'P250102001', 'S-0001', 7, 7)",
         "Nothing was copied to 5Purchasemst: the company holds no lines of memos P250101001, P250102001 in 4tblPurchase. A "
         "header is copied only with its memo's lines. The source holds no lines of memo P250102001 either; a header without "
         "lines is not copied. Copy the lines of the others first with \"Purchase List\"."},
        {9, 10,
         "INSERT INTO \"7tblSale\" (dDate, tMemo, tItemCode, tQuantity, tDesc, nAmount) VALUES ('250101', 'S250101001', "
         "'I001', 1, :a, 25), ('250101', 'S250101001', 'I001', 1, :b, 25)",
         "SN-1",
         "INSERT INTO \"8Salemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp) VALUES ('250101', 'S250101001', 'C-0001', 50, "
         "50), ('250102', 'S250102001', 'C-0001', 7, 7)",
         "Nothing was copied to 8Salemst: the company holds no lines of memos S250101001, S250102001 in 7tblSale. A header is "
         "copied only with its memo's lines. The source holds no lines of memo S250102001 either; a header without lines is "
         "not copied. Copy the lines of the others first with \"Sale List\"."},
        {7, 8,
         "INSERT INTO \"4tblPurRet\" (dDate, tMemo, tItemCode, tQuantity, tDesc, nAmount) VALUES ('250103', 'P240101001', "
         "'I001', 1, :a, 25), ('250103', 'P240101001', 'I001', 1, :b, 25)",
         "sn-9",  // one serial on two lines
         "INSERT INTO \"5tblPurRetMST\" (dDate, tMemo, tCustcode, nBillTotal, nAtp) VALUES ('250103', 'P240101001', 'S-0001', "
         "50, 50), ('250104', 'P250102001', 'S-0001', 7, 7)",
         "Nothing was copied to 5tblPurRetMST: the company holds no return lines of memos P240101001, P250102001 in "
         "4tblPurRet. A return's header is copied only with its lines. The source holds no lines of memo P250102001 either; "
         "a header without lines is not copied. Copy the lines of the others first with \"Purchase Ret List\"."},
        {11, 12,
         "INSERT INTO \"7tblSaleRet\" (dDate, tMemo, tItemCode, tQuantity, tDesc, nAmount) VALUES ('250103', 'S250101001', "
         "'I001', 1, :a, 25), ('250103', 'S250101001', 'I001', 1, :b, 25)",
         "sn-9",
         "INSERT INTO \"8SaleRetMST\" (dDate, tMemo, tCustcode, nBillTotal, nAtp) VALUES ('250103', 'S250101001', 'C-0001', "
         "50, 50), ('250104', 'S250102001', 'C-0001', 7, 7)",
         "Nothing was copied to 8SaleRetMST: the company holds no return lines of memos S250101001, S250102001 in "
         "7tblSaleRet. A return's header is copied only with its lines. The source holds no lines of memo S250102001 either; "
         "a header without lines is not copied. Copy the lines of the others first with \"Sale Ret List\"."},
    };
    const auto refused = [](TableCopy& copy, int command) {
        try {
            copy.run(command);
        } catch (const transfer::CopyError& e) {
            return e.text();
        }
        return QStringLiteral("copied");
    };
    for (int version = 1; version <= db::Schema::CurrentVersion; ++version) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(QStringLiteral("version %1, command %2").arg(version).arg(k.header).toStdString());
            resetFiles();
            if (version != db::Schema::CurrentVersion) makeOlderSource(version);
            target().insert(db::tables::Item,
                            {{"tItemCode", "I001"}, {"tItemName", "Phone"}, {"tGroupName", "Kabel"}, {"tuNit", "pcs"}});
            target().insert(db::tables::Purchase,
                            {{"dDate", "240101"}, {"tMemo", "P240101001"}, {"tItemCode", "I001"}, {"tDesc", "SN-1"}});
            const QString lineTable = transfer::plainName(transfer::command(k.lines).table);
            sourceExec({QString::fromLatin1(k.lineRows), QString::fromLatin1(k.headerRows)},
                       {{QStringLiteral(":a"), QString::fromLatin1(k.clashing)}, {QStringLiteral(":b"), QStringLiteral("SN-9")}});
            const QString before = tableCounts();
            {
                TransferSource source = openSource();
                TableCopy copy(*source.db, target(), source.order);
                EXPECT_EQ(refused(copy, k.header), QString::fromLatin1(k.notice));  // before the lines
                EXPECT_NE(refused(copy, k.lines), QStringLiteral("copied"));
                EXPECT_EQ(refused(copy, k.header), QString::fromLatin1(k.notice));  // after the lines were refused
                EXPECT_EQ(tableCounts(), before);
            }
            // Without the fault, and without the header that has no lines: lines, then header.
            sourceExec({QStringLiteral("DELETE FROM \"%1\"").arg(lineTable), QString::fromLatin1(k.lineRows),
                        QStringLiteral("DELETE FROM %1 WHERE tMemo LIKE '%2'")
                            .arg(QLatin1String(transfer::command(k.header).table), QStringLiteral("_250102001"))},
                       {{QStringLiteral(":a"), QStringLiteral("SN-7")}, {QStringLiteral(":b"), QStringLiteral("SN-9")}});
            TransferSource source = openSource();
            TableCopy copy(*source.db, target(), source.order);
            EXPECT_EQ(copy.run(k.lines), 2);
            EXPECT_EQ(copy.run(k.header), 1);
        }
    }
}

// The refusal names one memo in the singular and at most five memos, the others counted; memos
// the source holds no lines of either are counted among all the headers, not only the named
// ones, and are not sent to the lines command: with none of them in the source's lines there is
// nothing the lines command could bring in.
TEST_F(TableCopyTest, AHeaderRefusalNamesAtMostFiveMemos)
{
    struct Case {
        int headers;
        int withSourceLines;  // the last headers whose memo has a line in the source
        const char* notice;
    };
    const Case cases[] = {
        {1, 0,
         "Nothing was copied to 5Purchasemst: the company holds no lines of memo P1 in 4tblPurchase. A header is copied "
         "only with its memo's lines. The source holds no lines of it either; a header without lines is not copied."},
        {6, 0,
         "Nothing was copied to 5Purchasemst: the company holds no lines of memos P1, P2, P3, P4, P5 and 1 more in "
         "4tblPurchase. A header is copied only with its memo's lines. The source holds no lines of them either; a header "
         "without lines is not copied."},
        {8, 1,
         "Nothing was copied to 5Purchasemst: the company holds no lines of memos P1, P2, P3, P4, P5 and 3 more in "
         "4tblPurchase. A header is copied only with its memo's lines. The source holds no lines of memos P1, P2, P3, P4, P5 "
         "and 2 more either; a header without lines is not copied. Copy the lines of the others first with \"Purchase "
         "List\"."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.headers);
        resetFiles();
        QStringList headers;
        for (int i = 1; i <= k.headers; ++i) {
            headers << QStringLiteral("INSERT INTO \"5Purchasemst\" (dDate, tMemo, tCustcode, nBillTotal, nAtp) VALUES "
                                      "('250101', 'P%1', 'S-0001', 7, 7)")
                           .arg(i);
            if (i > k.headers - k.withSourceLines)
                headers << QStringLiteral("INSERT INTO \"4tblPurchase\" (dDate, tMemo, tItemCode, tQuantity, tDesc, nAmount) "
                                          "VALUES ('250101', 'P%1', 'I001', 1, '-', 7)")
                               .arg(i);
        }
        sourceExec(headers);
        const QString before = tableCounts();
        TransferSource source = openSource();
        try {
            TableCopy(*source.db, target(), source.order).run(6);
            ADD_FAILURE() << "copied";
        } catch (const transfer::CopyError& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(k.notice));
        }
        EXPECT_EQ(tableCounts(), before);
    }
}

// A source written by an earlier version of the program is read through an upgraded copy: the
// copy is its owner's only and goes, with its folder, when the source is closed; the file
// itself is never changed, even when it is read-only.
TEST_F(TableCopyTest, AnOlderSourceIsReadThroughAnUpgradedCopyOfIt)
{
    const TemporaryFolderHere temp(app.dir.path());
    for (int version = 1; version < db::Schema::CurrentVersion; ++version) {
        SCOPED_TRACE(version);
        resetFiles();
        makeOlderSource(version);
        fillFullSource();
        QFile::setPermissions(sourcePath, QFile::ReadOwner);
        const QByteArray bytes = sourceBytes();
        {
            TransferSource source = openSource();
            const QFileInfo copied(source.db->path());
            EXPECT_NE(copied.absoluteFilePath(), QFileInfo(sourcePath).absoluteFilePath());
            EXPECT_TRUE(ownerOnly(copied));
            EXPECT_TRUE(ownerOnly(QFileInfo(copied.absolutePath())));
            EXPECT_EQ(db::Schema::versionOf(*source.db), db::Schema::CurrentVersion);
            EXPECT_THROW(source.db->exec(QStringLiteral("DELETE FROM JournalMisc")), db::DbError);
            TableCopy copy(*source.db, target(), source.order, core::PasswordHash::Strength::Fast);
            for (const MappingCase& m : Mappings) {
                SCOPED_TRACE(m.command);
                EXPECT_EQ(copy.run(m.command), m.written);
                EXPECT_EQ(rows(target(), m.check), QString::fromLatin1(m.expected));
            }
        }
        EXPECT_EQ(temp.entries(), QStringList());
        EXPECT_EQ(sourceBytes(), bytes);
        EXPECT_FALSE(QFile::exists(sourcePath + QStringLiteral("-journal")));
    }
}

// An older source that its upgrade cannot bring up to date is refused, and leaves nothing
// behind; the source's own faults are refused as in a source of this version (the window's
// test of hostile sources runs them on an older file too).
TEST_F(TableCopyTest, AnOlderSourceThatCannotBeUpgradedIsRefused)
{
    const TemporaryFolderHere temp(app.dir.path());
    // The upgrade to version 7 drops and makes again the index the source lacks.
    const int older = 6;
    makeOlderSource(older);
    sourceExec({"DROP INDEX ix_Sale_serial"});
    const QByteArray bytes = sourceBytes();
    try {
        openSource();
        ADD_FAILURE() << "opened";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("has schema version %1 and cannot be read as version %2: ")
                                          .arg(older)
                                          .arg(db::Schema::CurrentVersion)))
            << e.text().toStdString();
    }
    EXPECT_EQ(temp.entries(), QStringList());
    EXPECT_EQ(sourceBytes(), bytes);
}

}  // namespace
