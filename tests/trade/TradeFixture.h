#pragma once
#include "Fixtures.h"
#include "core/Money.h"
#include "trade/MemoStaging.h"
#include "trade/MemoStore.h"

#include <QApplication>
#include <QString>

class QWidget;
namespace trade {
class MemoWindow;
}
#include <QStringList>
#include <initializer_list>
#include <memory>

// A company from the template with a small trade book added by the tests: accounts, items and
// stored memo and return lines.
namespace trade_test {

// An amount written as text: m("12.5").
core::Money m(const char* text);
// A staged line of one item: quantity and amount, the rate that gives the amount, cost 1.
trade::StagedLine line(const char* item, const char* quantity, const char* amount, const char* party = "C0001");

struct TradeFixture : testing_support::AppFixture {
    TradeFixture();

    // A level-1 account under the customer head (nCustType 7), supplier head (8) or both (9), or
    // a cash (6) / bank (7) / card (8) account with party class 0.
    void addParty(const QString& code, const QString& name, int custType, const QString& opening = QStringLiteral("0"),
                  int active = 0, const QString& commission = QStringLiteral("0"));
    void addPayAccount(const QString& code, const QString& name, int status);
    void addItem(const QString& code, const QString& name, const QString& purchasePrice, const QString& salePrice,
                 const QString& opening = QStringLiteral("0"));
    // A stored memo or return line; with a rate, its amount is the quantity times the rate.
    void addLine(const char* table, const QString& memo, const QString& item, const QString& serial, const QString& quantity,
                 const QString& date = QStringLiteral("240101"), const QString& rate = QString());
    // A stored memo header of the given table.
    void addHeader(const char* table, const QString& memo, const QString& party, const QString& total, const QString& paid,
                   const QString& commission = QStringLiteral("0"), const QString& date = QStringLiteral("240101"));

    // Every row of a table, one text per row with every column, sorted.
    QStringList rows(const char* table);
    // The rows of a user in a staging table, of every window session.
    int stagedRows(const char* table, const char* user);
    QString purchaseMark(const QString& memo, const QString& item, const QString& serial);
    // Every table a memo's edit may touch (headers, lines, staging, purchase lines, items), as rows().
    QStringList memoBook();

    // A window of the open company, shown and active, kept when closed.
    template <class W>
    std::unique_ptr<W> openWindow()
    {
        auto w = std::make_unique<W>(*env);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
};

// A customer C0001, a supplier S0001, a bank account, a phone bought with serials SN-1 and SN-2
// and ten cables bought without serial, and a memo header and lines to store for them.
struct SaleBook : TradeFixture {
    SaleBook();
    // Billed 85, received 50, balance 35, paid into the bank, on 15 March 2024 unless given.
    trade::MemoHeader header(const char* party = "C0001", const QDate& date = QDate(2024, 3, 15));
    // The user stages a phone (with the serial, when not empty) for 80 and a cable for 5.
    void stageMemo(const QString& user, const QString& serial = QStringLiteral("SN-1"));
};

// A memo header of the tests: billed and totalled `bill`, `received` paid into the bank, the
// rest the balance, on the default project.
trade::MemoHeader memoHeader(const QString& party, const QDate& date, const char* bill, const char* received);

// Keyboard steps of the window tests: text typed into a control that first takes the focus,
// Enter on a control, and the control holding the focus.

// A code ending typed into a memo window's party box, then Enter: the party it picks ("name,
// code", with the focus on Add), or none ("") for the not-found message and the first party put back.
struct PartyPick {
    const char* typed;
    const char* picked;
};
void checkPartyPicks(TradeFixture& f, trade::MemoWindow& w, std::initializer_list<PartyPick> picks, const QString& notFound,
                     const QString& first);

}  // namespace trade_test
