#pragma once
// A small book worked by hand for the financial statements: one March (2025), VAT 0, constant
// purchase prices, entered through the program's own store classes.
//
//   Chart: cash "006-001" (opening 2,000.00); bank "007-0001" (status 7); capital "003-0001"
//   (LIABILITIES, opening -2,500.00); rent "002-0001" (EXPENSES); customer "C-0002"; suppliers
//   "S-0001" (credit) and "S-0002" (paid in cash); the walk-in cash customer "C-0001".
//   Items: A (npp 50.00, opening stock 10), B (npp 20.00).
//   March:  3rd  credit purchase 30 x B at 20.00 from S-0001                     600.00
//           5th  cash purchase 6 x A at 50.00 from S-0002, paid from 006-001      300.00
//           7th  cash sale 4 x A at 80.00 to C-0001, received into 006-001        320.00
//           10th credit sale to C-0002: 3 x A at 80.00 (cost 50.00) + 10 x B at 35.00
//                (cost 20.00), less 10.00 discount                                580.00
//           12th rent, cash                                                       150.00
//           15th customer receipt from C-0002, cash                               300.00
//           18th supplier payment to S-0001, cash                                 400.00
//           20th cash into the bank                                             1,000.00
//           22nd sale return 2 x B of the credit sale (profit 15.00 a unit)        70.00
//           25th purchase return 5 x B of the credit purchase                     100.00
//           28th withheld customer cheque from C-0002 to the bank                 200.00
//
// Worked by hand: trial balance 4,270.00 a side (4,470.00 with every cheque); gross profit
// 350.00, returns -30.00, rent -150.00, net profit 170.00; net worth 0.00 on 28 February and
// 170.00 on 31 March, with or without the withheld cheque.
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace testing_support {

struct WorkedExample {
    static constexpr const char* Cash = "006-001";
    static constexpr const char* Bank = "007-0001";
    static constexpr const char* Capital = "003-0001";
    static constexpr const char* Rent = "002-0001";
    static constexpr const char* Customer = "C-0002";
    static constexpr const char* CreditSupplier = "S-0001";
    static constexpr const char* CashSupplier = "S-0002";
    static constexpr const char* WalkIn = "C-0001";

    // Enters the whole book into an open company as `user`.
    static void enter(db::Connection& db, const QString& user = QStringLiteral("ANNA"));

    // A further credit purchase on the 26th, 5 x B at 20.00 from S-0001 less a 10.00 commission:
    // stock +100.00, supplier -90.00, so net worth and net profit both grow by the commission.
    static void commissionPurchase(db::Connection& db, const QString& user = QStringLiteral("ANNA"));

    static QDate day(int d) { return QDate(2025, 3, d); }
};

}  // namespace testing_support
