#pragma once
#include <QString>

// A large company book for the benchmarks: the company template filled with about 2,000
// accounts, a million journal rows and a few thousand memo headers. Building it takes a while,
// so the file is kept in the temporary folder and reused by later runs.
namespace bench {

struct LargeBookSize {
    int accountsPerHead = 200;   // under each of the heads 001..007
    int customers = 400;         // under the party head C
    int suppliers = 200;         // under the party head S
    int journalRows = 1000000;   // one voucher per row, dated 2024-01-01 .. 2026-12-31
    int saleMemos = 3000;
    int purchaseMemos = 2000;
};

// Codes the benchmarks name: an account on many journal rows, one on none, and a head with its
// full set of accounts.
namespace LargeBookCodes {
inline constexpr const char* BusyAccount = "006-0001";
inline constexpr const char* UnusedAccount = "0010010";  // inactive: never on a voucher
inline constexpr const char* BusyHead = "006";
inline constexpr const char* BusyCustomer = "C0001";
}  // namespace LargeBookCodes

// Fills a freshly made company file at `path` (the template, nothing else) with the large book,
// set-based, in one transaction.
void fillLargeBook(const QString& path, const LargeBookSize& size = {});

// The path of the cached large book in the temporary folder, built first when there is none for
// this generator and this company template. Open it with db::Connection::open and the default
// company database password.
QString largeBookPath();

}  // namespace bench
