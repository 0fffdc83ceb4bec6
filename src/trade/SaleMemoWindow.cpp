/*
 * The sale kind of the memo window: saleTraits() gives MemoWindow its captions, reports, party
 * labels and help texts, and the overrides fill in what only a sale does. Before billing, the
 * company's VAT percentage is proposed. A found item marks its sold serials, and the serial box is
 * refilled with the unsold ones. A line needs a purchase price above zero, and that price is the
 * line's cost. The constructor adds the 3-inch slip print and a hidden Challan button, both
 * enabled with "A4 Invoice", and calls init() last.
 */
#include "trade/SaleMemoWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "db/ValueSets.h"
#include "trade/StoreChecks.h"
#include "trade/StoredAmount.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace trade {

using core::Money;

namespace {

MemoWindowTraits saleTraits()
{
    return MemoWindowTraits{
        MemoKind::sale(),
        "c09frmSale",
        QStringLiteral("Sale"),
        "Image1",
        QStringLiteral("SALE"),
        "Label23",
        QStringLiteral("Customer"),
        QStringLiteral("Create Customer"),
        QStringLiteral("b04frmCustomer"),
        QStringLiteral("SALE"),
        QString::fromLatin1(db::Reserved::CashCustomer),
        QStringLiteral("No Customer Found"),
        {QStringLiteral("Total Invoice"), QStringLiteral("Total Sale"), QStringLiteral("Total Commission"),
         QStringLiteral("Total Paid"), QStringLiteral("Total Balance")},
        QStringLiteral("Received"),
        QStringLiteral("Invoice No"),
        QStringLiteral("A4 Invoice"),
        QStringLiteral("3\" Invoice"),
        true,
        false,
        QStringLiteral("rptSaleMemo"),
        QStringLiteral("Sales Invoice"),
        QStringLiteral("5qrSaleMemo"),
        {{"cboCust", "Select Customer && Press Enter. To create new customer click 'Create Customer' button."},
         {"cmdCOA", "Press Enter to create new customer"},
         {"txtRate", "Type selling rate of the product and Press Enter"},
         {"txtPaidAmount", "Type the amount you received from customer, you must write here even it is '0'. and Press Enter"}},
    };
}

}  // namespace

c09frmSale::c09frmSale(ui::Env& env, QWidget* parent) : MemoWindow(env, saleTraits(), parent)
{
    // The base's serialBox seen as a combo box; qobject_cast gives null when serialBox is no
    // QComboBox.
    txtdes = qobject_cast<QComboBox*>(serialBox);
    cmdChallan = ui::named<QPushButton>(Frame3, "cmdChallan", QStringLiteral("Challan"));
    cmdChallan->hide();
    // The list enables and disables the 3-inch button and the hidden Challan button with "A4 Invoice".
    memoListPrints_ << cmdPrint2 << cmdChallan;
    // The 3-inch roll prints the memo of the list in its own layout.
    connect(cmdPrint2, &QPushButton::clicked, this, [this] { guarded([this] { printSlip(); }); });
    init();
}

void c09frmSale::printSlip()
{
    // With no memo selected nothing prints; the memo is named by the list entry's item data, not
    // its shown text.
    if (!cboMemo->currentText().isEmpty()) printMemo(cboMemo->currentData().toString(), QStringLiteral("rptSaleMemoSlip"));
}

QVariant c09frmSale::memoOfSerial(const QString& serial) { return ItemLookup(state().db()).memoOfSerial(serial); }

void c09frmSale::beforeBilling()
{
    // The company's VAT percentage is proposed for every sale.
    const QVariant vat = state().db().scalar(QStringLiteral("SELECT nVat FROM %1").arg(QString::fromLatin1(db::tables::ComInfo)));
    // With no VAT value or a NULL one, the box keeps what it holds; footerEdited then works the
    // new percentage into the totals as an edit would.
    if (vat.isValid() && !vat.isNull()) {
        txtVatPer->setText(Money::fromVariant(vat).toPlainString());
        footerEdited(MemoTotals::VatPercent, txtVatPer->text());
    }
}

void c09frmSale::itemFound(ItemLookup& items, const LineItem& item)
{
    // Serials standing on stored sale lines count as sold before the list is offered.
    items.markSoldSerials(item.code);
}

void c09frmSale::refillSerials(ItemLookup& items, const std::optional<LineItem>& item)
{
    // Clearing and refilling emit no change signals from the serial box while the blocker lives.
    const QSignalBlocker block(txtdes);
    txtdes->clear();
    // The memo being edited offers its own serials again.
    if (item) txtdes->addItems(items.unsoldSerials(item->code, MemoEditMode ? txtBillNo->text() : QString()));
}

void c09frmSale::quantityEnter()
{
    // Focus goes to the rate first; a zero leading quantity sends it back to an emptied quantity
    // box.
    txtRate->setFocus();
    if (Money::leadingValue(txtQuantity->text()).isZero()) {
        messages().notify(QString::fromLatin1(MinimumQuantity), core::Style::Notice);
        txtQuantity->clear();
        txtQuantity->setFocus();
    }
}

bool c09frmSale::lineMayBeStaged()
{
    // The purchase price must be above zero; any other value refuses the line and empties the code
    // box for a new item.
    if (Money::leadingValue(lblPP->text()) > Money()) return true;
    messages().notify(QStringLiteral("Product purchase price missing. input purchase price in Item List"), core::Style::Notice);
    txtCode->clear();
    txtCode->setFocus();
    return false;
}

Money c09frmSale::lineCost() const { return numberFromBox(lblPP->text(), QString::fromLatin1(NumericRefusal)); }

}  // namespace trade
