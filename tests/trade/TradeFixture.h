#pragma once
#include "Fixtures.h"
#include "core/Money.h"

#include <QString>

class QWidget;
#include <QStringList>

// A company from the template with a small trade book added by the tests: accounts, items and
// stored memo and return lines.
namespace trade_test {

struct TradeFixture : testing_support::AppFixture {
    TradeFixture();

    // A level-1 account under the customer head (nCustType 7), supplier head (8) or both (9), or
    // a cash (6) / bank (7) / card (8) account with party class 0.
    void addParty(const QString& code, const QString& name, int custType, const QString& opening = QStringLiteral("0"),
                  int active = 0, const QString& commission = QStringLiteral("0"));
    void addPayAccount(const QString& code, const QString& name, int status);
    void addItem(const QString& code, const QString& name, const QString& purchasePrice, const QString& salePrice,
                 const QString& opening = QStringLiteral("0"));
    void addLine(const char* table, const QString& memo, const QString& item, const QString& serial,
                 const QString& quantity, const QString& date = QStringLiteral("240101"));
    // A stored memo header of the given table.
    void addHeader(const char* table, const QString& memo, const QString& party, const QString& total,
                   const QString& paid, const QString& commission = QStringLiteral("0"),
                   const QString& date = QStringLiteral("240101"));

    // Every row of a table, one text per row with every column, sorted.
    QStringList rows(const char* table);
    QString purchaseMark(const QString& memo, const QString& item, const QString& serial);
};

// Keyboard steps of the window tests: text typed into a control that first takes the focus,
// Enter on a control, and the control holding the focus.
void typeInto(QWidget* control, const QString& text);
void enter(QWidget* control);
QWidget* focused();

}  // namespace trade_test
