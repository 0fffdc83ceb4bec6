/*
 * Builds a fixed-size window of six framed columns, each a coloured title over twenty item labels,
 * from the table that columns() returns, and wires up the only two labels that react. The
 * constructor creates every label and keeps them in items_, column by column. It then finds lblF11
 * and lblR01 by the object names it gave them. Pointing at lblR01 reaches highlightChartOfAccounts
 * through eventFilter, which first resets the colour and weight of every item. A left click
 * released on lblF11 closes the window and ends the program.
 */
#include "shell/LabelMenuWindow.h"

#include "shell/ProgramEnd.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace shell {
namespace {

// The text that each "/" entry of a column shows.
const QString Separator = QString(46, u'-');
// Both colours are handed to ui::colorFromBgr, never used as QColor values directly.
constexpr uint32_t ItemColour = 0xFF80FF;
constexpr uint32_t HighlightColour = 0xFF0000;

// frameName and titleName become object names. letter is the column's part of each item's object
// name, so 'R' with item 1 gives "lblR01".
struct Column {
    const char* frameName;
    const char* titleName;
    const char* title;
    QChar letter;
    // Item captions from the top; "/" is a separator. The rest up to 20 are "-" placeholders.
    QStringList items;
    // Placeholders that are hidden (indexes from 1).
    QList<int> hidden;
};

// Order matters: it sets each column's place from left to right and which title field the
// constructor stores it in. Hidden indexes count from 1, like the object names, so File hides 12
// and 13 while placeholders 14 to 20 still show. Reports lists exactly 20 entries, so it has no
// placeholders.
QList<Column> columns()
{
    const QString sep = QStringLiteral("/");
    return {
        {"fraFile",
         "lblFile",
         "File",
         u'F',
         {QStringLiteral("Create New Company"), QStringLiteral("Open File"), sep, QStringLiteral("Back up"), sep,
          QStringLiteral("Close"), sep, QStringLiteral("Log Off"), QStringLiteral("User Settings"), sep,
          QStringLiteral("Exit Korvana")},
         {12, 13}},
        {"fraProperty",
         "lblProperty",
         "Properties",
         u'P',
         {QStringLiteral("Company Informations"), QStringLiteral("Software Settings"), sep, QStringLiteral("Head of Accounts"),
          QStringLiteral("Chart of Accounts"), sep, QStringLiteral("Create Customer Accounts"),
          QStringLiteral("Create Supplier Accounts"), QStringLiteral("Create Cust. && Supp Both"), sep,
          QStringLiteral("Create Employee Accounts")},
         {12, 13}},
        {"fraHR",
         "lblHR",
         "HR",
         u'H',
         {QStringLiteral("Create Employee Accounts"), sep, QStringLiteral("Salary Generate"), QStringLiteral("Salary Payment"),
          QStringLiteral("Salary Sheet"), QStringLiteral("Salary Due ")},
         {7, 8, 9, 10, 11, 12, 13}},
        {"fraInventory",
         "lblInventory",
         "Inventory",
         u'I',
         {QStringLiteral("Item Category"), QStringLiteral("Item List"), sep, QStringLiteral("Purchase"),
          QStringLiteral("Purchase Return"), sep, QStringLiteral("Sale"), QStringLiteral("Sale Return")},
         {9, 10, 11, 12, 13}},
        {"fraAccounts",
         "lblAccounts",
         "Accounts",
         u'A',
         {QStringLiteral("Receive / Collections"), QStringLiteral("Payment"), sep, QStringLiteral("Cash Transfer"),
          QStringLiteral("Daily Expenses"), sep, QStringLiteral("Amount Receivable"), QStringLiteral("Amount Payable"),
          QStringLiteral("Amount Adjustment"), sep, QStringLiteral("Bank Reconciliations"), QStringLiteral("Data Posting")},
         {13}},
        {"fraReport",
         "lblReport",
         "Reports",
         u'R',
         {QStringLiteral("Chart of Accounts"),
          sep,
          QStringLiteral("Stock Report"),
          QStringLiteral("Item History Report"),
          QStringLiteral("Purchase Report"),
          QStringLiteral("Purchase Return Report"),
          QStringLiteral("Sale Report"),
          QStringLiteral("Sale Return Report"),
          sep,
          QStringLiteral("Transaction Report"),
          QStringLiteral("Cash-Bank Statement"),
          QStringLiteral("Ledger Summary"),
          QStringLiteral("Ledger Details"),
          sep,
          QStringLiteral("Due Report"),
          QStringLiteral("Monthly Report"),
          sep,
          QStringLiteral("Trial Balance"),
          QStringLiteral("Profit && Loss Accounts"),
          QStringLiteral("Balance Sheet")},
         {}},
    };
}

// The label's current font is copied and changed, so its family and size stay as they were and
// only the weight changes.
void setBold(QLabel* label, bool bold)
{
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

}  // namespace

a00MDIPviewNew::a00MDIPviewNew(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a00MDIPviewNew"));
    setWindowTitle(QStringLiteral("Korvana"));

    QFont itemFont(QStringLiteral("Arial"));
    itemFont.setPointSize(8);
    itemFont.setBold(false);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(10);
    titleFont.setBold(true);

    // Worked geometry: column c starts at x = 8 + c * 196, so column 5 starts at 988. Each frame
    // is 34 + 20 * 18 + 8 = 402 high. Item i's top is 32 + (i - 1) * 18, so item 20 ends at 392,
    // inside the frame.
    constexpr int colWidth = 190;
    constexpr int itemHeight = 18;
    const QList<Column> cols = columns();
    for (int c = 0; c < cols.size(); ++c) {
        const Column& col = cols[c];
        auto* frame =
            ui::placed<QFrame>(this, col.frameName, QRect(8 + c * (colWidth + 6), 8, colWidth, 34 + 20 * itemHeight + 8));
        frame->setFrameShape(QFrame::Box);

        auto* title = ui::label(frame, col.titleName, QString::fromLatin1(col.title), QRect(2, 2, colWidth - 4, 28));
        title->setAlignment(Qt::AlignCenter);
        title->setFont(titleFont);
        ui::setBackColor(title, QColor(255, 0, 255));  // magenta
        ui::setTextColor(title, QColor(0, 0, 255));
        // This chain follows the order in columns(): any index from 5 on is stored as lblReport.
        if (c == 0) lblFile = title;
        else if (c == 1) lblProperty = title;
        else if (c == 2) lblHR = title;
        else if (c == 3) lblInventory = title;
        else if (c == 4) lblAccounts = title;
        else lblReport = title;

        // Every column gets 20 labels, 120 in all. Past the end of items they show "-".
        for (int i = 1; i <= 20; ++i) {
            QString text = QStringLiteral("-");
            if (i <= col.items.size()) text = col.items[i - 1] == u"/" ? Separator : ui::labelText(col.items[i - 1]);
            // Column 'F' with i = 11 gives "lblF11", which is the eleventh File entry, "Exit
            // Korvana".
            const QByteArray name = QStringLiteral("lbl%1%2").arg(col.letter).arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            auto* item = ui::label(frame, name.constData(), text, QRect(2, 32 + (i - 1) * itemHeight, colWidth - 4, itemHeight));
            item->setFont(itemFont);
            ui::setBackColor(item, Qt::white);
            // Hidden labels are still created and appended, so label i of column c always sits at
            // items_ index c * 20 + i - 1.
            if (col.hidden.contains(i)) item->setVisible(false);
            items_.append(item);
        }
    }
    // These lookups rely on the generated names above. lblR02 is the first separator of Reports,
    // shown disabled.
    lblF11 = findChild<QLabel*>(QStringLiteral("lblF11"));
    lblR01 = findChild<QLabel*>(QStringLiteral("lblR01"));
    findChild<QLabel*>(QStringLiteral("lblR02"))->setEnabled(false);

    // Worked geometry: the caption sits under the frames at y = 8 + 34 + 360 + 16 = 418 and is 6 *
    // 196 = 1176 wide, so it spans all six columns.
    lblCaption =
        ui::label(this, "lblCaption", QStringLiteral("REPORT"), QRect(8, 8 + 34 + 20 * itemHeight + 16, 6 * (colWidth + 6), 26));
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(11);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);

    // Worked size: the width is 1176 + 10 = 1186. The caption's bottom is 418 + 26 - 1 = 443, so
    // the height is 455.
    setFixedSize(6 * (colWidth + 6) + 10, lblCaption->geometry().bottom() + 12);

    // Puts every item in the item colour before the window is shown.
    ResetMenuColours();
    // Tracking lets MouseMove reach the filter with no button held; Enter alone arrives only once
    // per entry.
    lblR01->setMouseTracking(true);
    lblR01->installEventFilter(this);
    lblF11->installEventFilter(this);
    lblF11->setCursor(Qt::PointingHandCursor);
}

void a00MDIPviewNew::ResetMenuColours()
{
    const QColor c = ui::colorFromBgr(ItemColour);
    for (QLabel* l : items_) ui::setTextColor(l, c);
}

void a00MDIPviewNew::ResetMenuBold()
{
    for (QLabel* l : items_) setBold(l, false);
}

// The resets come first, so lblR01 is the only item highlighted. Leave is not handled, so the
// highlight and the caption stay after the pointer moves off.
void a00MDIPviewNew::highlightChartOfAccounts()
{
    ResetMenuColours();
    ResetMenuBold();
    ui::setTextColor(lblR01, ui::colorFromBgr(HighlightColour));
    setBold(lblR01, true);
    lblCaption->setText(QStringLiteral("REPORT : ") + lblR01->text());
}

bool a00MDIPviewNew::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    // Returning false lets the label still receive the event.
    if (watched == lblR01 && (t == QEvent::Enter || t == QEvent::MouseMove)) {
        highlightChartOfAccounts();
        return false;
    }
    // A MouseButtonRelease event is a QMouseEvent, so the cast holds.
    if (watched == lblF11 && t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Nothing else is open here: the program ends the normal way.
        closeForm(QDialog::Rejected);
        endProgram();
        // Returning true consumes the release.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

}  // namespace shell
