#pragma once
#include <QDate>
#include <QString>
#include <functional>

// A trading company's books made by a program, for the benchmarks and the tests that need many
// rows: parties, items in categories, ten years of journal rows of every voucher kind (cheques
// among them, the oldest years locked), sale and purchase memos with their lines (serial numbers
// bought before they are sold), and returns. The generator is deterministic: one size always
// gives the same rows. Every row has the shape the program's own store writes, so the program's
// rules read the book as they read a real one. Building the full book takes minutes, so it is
// kept in the temporary folder and reused (largeBookPath).
namespace bench {

struct LargeBookSize {
    QString name;  // part of the cached file's name
    int customers = 0, suppliers = 0, both = 0, employees = 0;
    int categories = 0, items = 0;  // every tenth item is sold by serial number
    int years = 0;                  // the book ends on 2026-12-31
    int journalRows = 0;
    int saleMemos = 0, purchaseMemos = 0;  // each of 1..10 lines
    int saleReturns = 0, purchaseReturns = 0;
    int busyDayDocuments = 0;  // receipts, sale memos and purchase memos on the busy day, each
    // Sales added to the made book, each a memo of one line of `addedSaleAmount` to the busy
    // customer, paid in full into the busy cash account: the book of parts of a cent ("1.005")
    // and its twin in whole cents ("1.01"), which differ in nothing else.
    int addedSales = 0;
    QString addedSaleAmount;

    // Built by the test suite in a few seconds (query-plan guard, rules check).
    static LargeBookSize small();
    // What the benchmarks measure: 2,000 parties, 5,000 items, a million journal rows over ten
    // years, 200,000 sale and 50,000 purchase memos, 5,000 returns.
    static LargeBookSize full();
    // "small" or "full", either with "+<amount>" ("full+1.005"): that book with AddedSales sales
    // of the amount (addedSales); raises core::Error for any other name.
    static LargeBookSize named(const QString& name);
    static constexpr int AddedSales = 1000;
    // The book the added sales are added to.
    LargeBookSize withoutAddedSales() const;
};

// Codes the benchmarks and tests name.
namespace LargeBookCodes {
inline constexpr const char* BusyAccount = "006-0001";  // cash account on a quarter of cash-side vouchers
inline constexpr const char* BusyBank = "007-0001";
inline constexpr const char* UnusedAccount = "0010010";  // inactive: never on a voucher
inline constexpr const char* BusyHead = "006";
inline constexpr const char* BusyCustomer = "C0001";    // a tenth of the sale memos
inline constexpr const char* BusySupplier = "S0001";    // a tenth of the purchase memos
inline constexpr const char* UnusedCustomer = "C0010";  // inactive: on no memo or voucher
inline constexpr const char* BusyItem = "00100001";     // on one sale and purchase line in fifty
inline constexpr const char* SerialItem = "01000001";   // sold by serial number
inline constexpr const char* ExpenseAccount = "002-0001";
inline constexpr const char* Project = "00001";
// The book's one log-in (role Admin); the other users (CLERK, ACCOUNTS, SALES, STORE) and
// QWTELS, whose names stand on the rows, have no password.
inline constexpr const char* LoginUser = "A";
inline constexpr const char* LoginPassword = "1";
// The busy day: busyDayDocuments receipts (R), sale memos and purchase memos.
inline constexpr const char* BusyDay = "260615";
// The added sales (LargeBookSize::addedSales): one a day on the book's last days, the last memo
// of its day.
inline constexpr const char* AddedSaleSerial = "999";
inline QDate busyDate() { return QDate(2026, 6, 15); }
inline QDate lastDate() { return QDate(2026, 12, 31); }
}  // namespace LargeBookCodes

// Reports how far the build is: done of total steps, and what is being made.
using Progress = std::function<void(int done, int total, const QString& what)>;
// A progress bar on the console (standard error).
Progress consoleProgress();

// Fills a freshly made company file at `path` (the template, nothing else) with the book,
// one transaction per table.
void fillLargeBook(const QString& path, const LargeBookSize& size, const Progress& progress = {});

// The path of the cached book of this size in the temporary folder, built first (with a console
// progress bar) when there is none for this size, generator version and company template. Open
// it with db::Connection::open and the default company database password.
QString largeBookPath(const LargeBookSize& size = LargeBookSize::full());

}  // namespace bench
