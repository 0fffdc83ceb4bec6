#include "trade/PurchaseMemoWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace trade {

namespace {

MemoWindowTraits purchaseTraits()
{
    return MemoWindowTraits{
        MemoKind::purchase(),
        "c03frmPurchase",
        QStringLiteral("Purchase"),
        "Label23",
        QStringLiteral("Purchase"),
        "Label33",
        QStringLiteral("Supplier"),
        QStringLiteral("Create Supplier"),
        QStringLiteral("b05frmSupplier"),
        QStringLiteral("PURCHASE"),
        QStringLiteral("C-001"),
        QStringLiteral("No Supplier Found"),
        {QStringLiteral("Total Memo"), QStringLiteral("Total Purchase"), QStringLiteral("Total Commission"),
         QStringLiteral("Total Paid"), QStringLiteral("Total Balance")},
        QStringLiteral("Paid"),
        QStringLiteral("Memo No"),
        QStringLiteral("Memo Print"),
        QStringLiteral("3\" Invoice"),
        false,
        true,
        QStringLiteral("rptpurMemo"),
        QStringLiteral("Purchase Memo"),
        QStringLiteral("3qrpurchaseMemo"),
        {{"cboCust", "Select Supplier && Press Enter. To create new Supplier click 'Create Supplier' button"},
         {"txtComCustName", "Type Mobile Number of Cash Supplier && Press Enter. To create new Supplier click 'Create "
                            "Supplier' button on right sight"},
         {"cmdCOA", "Press Enter to create new Supplier"},
         {"txtRate", "Type saling rate of the product and Press Enter"},
         {"txtPaidAmount", "Type the amount you Pay to Supplier, you must write here even it is '0'. and Press Enter"}},
    };
}

}  // namespace

c03frmPurchase::c03frmPurchase(ui::Env& env, QWidget* parent) : MemoWindow(env, purchaseTraits(), parent)
{
    txtdes = serialEdit();
    // The supplier's own bill number; no VAT is entered on purchases (the hidden boxes still
    // carry a reloaded memo's VAT).
    Label16->setText(QStringLiteral("Bill No"));
    ui::hideAll({cmdPrint2, Label21, Label22, txtVatPer, txtVat});
    keys().enterMovesTo(txtDiscount, txtPaidAmount);
    DTPicker1->setToolTip(ui::labelText(QStringLiteral("Select a Date && Press Enter")));
    cmdDelete->setToolTip(QStringLiteral("Click to delete this Record"));

    // Controls the window carries without showing them.
    txtdesx = ui::named<QListWidget>(Frame4, "txtdesx");
    txtdesx->setEnabled(false);
    Frame1 = ui::named<QGroupBox>(this, "Frame1");
    Frame1->setTitle(QStringLiteral("Item Condition"));
    ui::label(Frame1, "Label34", QStringLiteral("Re-Order Warning"));
    ui::label(Frame1, "Label35", QStringLiteral("Discount"));
    lblWarning = ui::label(Frame1, "lblWarning");
    lblDiscount = ui::label(Frame1, "lblDiscount");
    ui::hideAll({txtdesx, Frame1});
    // The item's re-order figures and stored stock, written on Enter in the code box; they lie
    // outside the window's visible area.
    txtReordersize = ui::box(this, "txtReordersize");
    txtReorderwar = ui::box(this, "txtReorderwar");
    txtstock = ui::box(this, "txtstock");
    for (QLineEdit* outside : {txtReordersize, txtReorderwar, txtstock}) outside->setGeometry(-200, -200, 100, 24);

    // The amount is not entered before a rate. The memo window's own filter (the hint line) stays
    // first on the box, so the hint is written before this rule moves the focus on.
    keys().onFocus(txtamount, [this] {
        if (!txtRate->text().isEmpty()) return;
        messages().notify(QStringLiteral("You have to enter Rate Amount"), core::Style::Notice);
        txtRate->setFocus();
    });
    txtamount->installEventFilter(this);
    connect(cmdS1, &QPushButton::clicked, this, [this] { guarded([this] { newCashAccount(); }); });
    init();
}

void c03frmPurchase::newCashAccount()
{
    state().CallerContext = QStringLiteral("Receive Cash");
    env().showModal(QStringLiteral("b03frmChartoAcc"), this);
    fillPayAccounts();
    cboacc->setFocus();
}

void c03frmPurchase::itemEntered(const LineItem& item)
{
    const auto figures = ItemLookup(state().db()).stockFigures(item.code);
    txtReordersize->setText(figures.reorderSize.toPlainString());
    txtReorderwar->setText(figures.reorderLevel.toPlainString());
    txtstock->setText(figures.storedStock.toPlainString());
}

}  // namespace trade
