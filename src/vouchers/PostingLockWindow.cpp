/*
 * Builds and runs the window that locks and unlocks one day's purchase memos, sale memos or
 * journal vouchers. The kind box and the date picker choose what refillLists reads through
 * PostingLists: the unlocked documents go into the upper list and the locked ones into the lower
 * list. Each action button hands its list to DocumentList::run together with a postingLock change
 * for the kind chosen at click time, refillLists, a callback that clears the upper list's choice,
 * and the beep. The constructor blocks the box's and the picker's signals while it sets their
 * first values, and then refills the lists once itself.
 */
#include "vouchers/PostingLockWindow.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "ui/DatePicker.h"
#include "ui/Widgets.h"
#include "vouchers/DocumentList.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace vouchers {

namespace {
// Shared by both action buttons, so both show the same hint.
const QString PostTip = QStringLiteral("Click to post voucher(s) selected above");

// A frame with the "Select All" and "Deselect All" choices of one list.
QGroupBox* selectFrame(QWidget* parent, const char* frame, const char* sel, const char* de, QRadioButton*& optSel,
                       QRadioButton*& optDe, const QRect& geometry)
{
    auto* box = ui::placed<QGroupBox>(parent, frame, geometry);
    // The radio buttons are handed back through the references so that the caller's members point
    // at them. Both share the group box as parent, which keeps the two choices of one frame
    // exclusive of each other but not of the other frame's choices.
    optSel = ui::placed<QRadioButton>(box, sel, QRect(10, 18, 110, 22), QStringLiteral("Select All"));
    optDe = ui::placed<QRadioButton>(box, de, QRect(10, 44, 110, 22), QStringLiteral("Deselect All"));
    return box;
}
}  // namespace

// beep starts as the system beep; it is a public std::function, so it can be replaced after
// construction.
D09Post::D09Post(ui::Env& env, QWidget* parent) : ui::Form(env, parent), beep([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("D09Post"));
    setWindowTitle(QStringLiteral("Admin Post"));
    setFixedSize(720, 500);

    Label26 = chrome_.band({0, 0, 720, 10});
    Shape1 = ui::makeShape(this, "Shape1", {12, 78, 696, 3});
    Shape2 = ui::makeShape(this, "Shape2", {0, 10, 4, 480});
    Shape3 = ui::makeShape(this, "Shape3", {0, 490, 720, 10});
    chrome_.outline({Shape1, Shape2, Shape3});

    Label23 = chrome_.title("Label23", QStringLiteral("DATA Lock"), 7);
    Label23->setGeometry(20, 16, 400, 34);
    lblComName = chrome_.companyLabel("lblComName");
    lblComName->setGeometry(20, 52, 500, 20);

    cboTable = ui::named<QComboBox>(this, "cboTable");
    cboTable->addItems({QStringLiteral("Purchase"), QStringLiteral("Sale"), QStringLiteral("Transactions")});
    cboTable->setGeometry(20, 92, 180, 26);
    fromDate = ui::named<QDateEdit>(this, "fromDate");
    ui::setupDatePicker(fromDate, QStringLiteral("dd-MMM, yyyy"));
    fromDate->setToolTip(QStringLiteral("Click to pick a date"));
    fromDate->setGeometry(212, 92, 200, 26);

    Label1 = ui::label(this, "Label1", QStringLiteral("Unlocked"), {20, 130, 300, 18});
    lstVoucher = DocumentList::make(this, "lstVoucher");
    lstVoucher->setGeometry(20, 150, 420, 130);
    cmdHon = ui::button(this, "cmdHon", QStringLiteral("Lock"), PostTip);
    cmdHon->setGeometry(456, 150, 100, 30);
    Frame1 = selectFrame(this, "Frame1", "optSel", "optDe", optSel, optDe, {572, 142, 130, 76});

    Label2 = ui::label(this, "Label2", QStringLiteral("Locked"), {20, 292, 300, 18});
    lstVoucher2 = DocumentList::make(this, "lstVoucher2");
    lstVoucher2->setGeometry(20, 312, 420, 130);
    cmdHon2 = ui::button(this, "cmdHon2", QStringLiteral("Unlocked"), PostTip);
    cmdHon2->setGeometry(456, 312, 100, 30);
    Frame2 = selectFrame(this, "Frame2", "optSel2", "optDe2", optSel2, optDe2, {572, 304, 130, 76});

    cmdPRint = ui::button(this, "cmdPRint", QStringLiteral("Preview"));
    cmdPRint->setGeometry(456, 452, 100, 34);
    cmdPRint->hide();
    cmdExit = ui::button(this, "cmdExit", QStringLiteral("E&xit"));
    cmdExit->setGeometry(602, 452, 100, 34);

    // The tab order follows the layout from top to bottom: kind, date, upper list, its button and
    // choices, then the same for the lower list, and Exit last.
    setTabOrder(cboTable, fromDate);
    setTabOrder(fromDate, lstVoucher);
    setTabOrder(lstVoucher, cmdHon);
    setTabOrder(cmdHon, optSel);
    setTabOrder(optSel, optDe);
    setTabOrder(optDe, lstVoucher2);
    setTabOrder(lstVoucher2, cmdHon2);
    setTabOrder(cmdHon2, optSel2);
    setTabOrder(optSel2, optDe2);
    setTabOrder(optDe2, cmdExit);
    keys().enterMovesTo(cboTable, fromDate);

    // The choices act on clicked only. setChecked does not emit clicked, so code that checks a
    // choice itself (the constructor, the after-run callback) also calls selectAll.
    connect(optSel, &QRadioButton::clicked, this, [this] { DocumentList::selectAll(lstVoucher, true); });
    connect(optDe, &QRadioButton::clicked, this, [this] { DocumentList::selectAll(lstVoucher, false); });
    connect(optSel2, &QRadioButton::clicked, this, [this] { DocumentList::selectAll(lstVoucher2, true); });
    connect(optDe2, &QRadioButton::clicked, this, [this] { DocumentList::selectAll(lstVoucher2, false); });
    // lock(true) works on the unlocked list and lock(false) on the locked list.
    connect(cmdHon, &QPushButton::clicked, this, [this] { lock(true); });
    connect(cmdHon2, &QPushButton::clicked, this, [this] { lock(false); });
    connect(cmdExit, &QPushButton::clicked, this, &D09Post::exitForm);
    keys().exits(nullptr, cmdExit);
    connect(cboTable, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { refillLists(); }); });
    connect(fromDate, &QDateEdit::dateChanged, this, [this] { guarded([this] { refillLists(); }); });
    // A click on the picker reads the lists again too, so it shows what other users changed.
    ui::onPickerClick(fromDate, [this] { guarded([this] { refillLists(); }); });

    chrome_.colourText({Label23});
    chrome_.apply(*this);
    {
        // Setting the day refills nothing; choosing the first entry does.
        const QSignalBlocker blockDate(fromDate);
        const QSignalBlocker blockTable(cboTable);
        fromDate->setDate(core::DateText::clamp(QDate::currentDate()));
        cboTable->setCurrentIndex(0);
    }
    // Both signals were blocked while the first values were set, so this single call is the first
    // read of the lists.
    guarded([this] { refillLists(); });
    // The upper list starts with nothing chosen. Later refills apply optSel's state again, so this
    // start holds until the user clicks Select All.
    optDe->setChecked(true);
    DocumentList::selectAll(lstVoucher, false);
}

// The picker is read at call time, so the result follows any later date change.
QString D09Post::ShowADateDataFieldStucture(const QString&) const { return core::DateText::toStored(fromDate->date()); }

// qBound keeps the cast inside the enum. For example, an index of -1 (no current item) maps to 0
// (Purchase).
PostingEntry D09Post::entry() const { return static_cast<PostingEntry>(qBound(0, cboTable->currentIndex(), 2)); }

void D09Post::refillLists()
{
    // Each documents() call opens its own read transaction, so the two lists are read in two
    // separate transactions.
    const PostingLists lists(state().db());
    // Each list is emptied first: a failed read leaves an empty list whose button is off.
    DocumentList::fill(lstVoucher, {});
    DocumentList::fill(lstVoucher2, {});
    ui::setEnabledAll({cmdHon, cmdHon2}, false);
    // Exit is enabled whatever the reads return, so the window can always be left.
    cmdExit->setEnabled(true);

    // For example, a day with three unlocked memos and no locked ones leaves Lock on and Unlocked
    // off.
    DocumentList::fill(lstVoucher, lists.documents(entry(), fromDate->date(), false));
    cmdHon->setEnabled(lstVoucher->count() > 0);
    DocumentList::fill(lstVoucher2, lists.documents(entry(), fromDate->date(), true));
    cmdHon2->setEnabled(lstVoucher2->count() > 0);
    // Only the unlocked list's choice is applied again; the locked list is left unselected.
    DocumentList::selectAll(lstVoucher, optSel->isChecked());
}

void D09Post::lock(bool locking)
{
    // The direction picks the list, the question and the change. entry() is read here, so the kind
    // shown at the moment of the click decides which table is written.
    DocumentList::run(*this, {locking ? lstVoucher : lstVoucher2,
                              locking ? QStringLiteral("Are you sure you want to Lock this/These DATA?")
                                      : QStringLiteral("Are you sure you want to Unlock this/These DATA?"),
                              QStringLiteral("No voucher has been selected for posting."), postingLock(entry(), locking), cmdExit,
                              [this] { refillLists(); },
                              [this] {
                                  optDe->setChecked(true);
                                  DocumentList::selectAll(lstVoucher, false);
                              },
                              beep});
}

}  // namespace vouchers
