#pragma once
#include "VoucherFixture.h"
#include "vouchers/VoucherWindow.h"

#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;
class QListWidget;
class QWidget;

namespace vouchers_test {

// The voucher fixture with the voucher windows registered.
struct WindowFixture : VoucherFixture {
    WindowFixture();
    // Opens a voucher window by class name, shown, on 5 January 2024.
    std::unique_ptr<vouchers::VoucherWindow> open(const QString& name);
};

// The document numbers a multi-select list holds, in order; selects exactly the wanted ones.
QStringList listed(const QListWidget* list);
void selectListed(QListWidget* list, const QStringList& wanted);

// The codes a list offers, in order.
QStringList codes(const QComboBox* list);
void pick(QComboBox* list, const QString& code);
// Picks the listed voucher with this number as a double-click does and answers Yes; false when
// the list does not show it.
bool edit(WindowFixture& f, vouchers::VoucherWindow& w, const QString& number);

// Prints the voucher open in the window through the report definition of that base name (copied
// into the data folder first) and returns the rendered PDF's text, pages joined.
QString printedText(WindowFixture& f, vouchers::VoucherWindow& w, const QString& base);

}  // namespace vouchers_test
