/*
 * Builds the common layout of a record list window and wires its controls to the window's actions.
 * A subclass calls beginFrame, adds its entry fields to the returned grid layout, and then calls
 * endFrame. The three strips and outer_ that endFrame uses exist only after beginFrame, so the
 * order matters. endFrame adds the sort options, the table with its Grid wrapper and the button
 * row. Every action except Exit runs inside guarded.
 */
#include "ui/RecordListWindow.h"

#include "core/MessageService.h"
#include "ui/Widgets.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

// Creates the four options checked as "Code ASC." and places them in columns 0 to 3 of `row`. A
// click on any of them calls onChange.
void SortOptions::create(QWidget* parent, QGridLayout* layout, int row, const std::function<void()>& onChange)
{
    optcodeasc = named<QRadioButton>(parent, "optcodeasc", QStringLiteral("Code ASC."));
    optcodeDesc = named<QRadioButton>(parent, "optcodeDesc", QStringLiteral("Code DESC."));
    optNameAsc = named<QRadioButton>(parent, "optNameAsc", QStringLiteral("Name ASC."));
    optNameDesc = named<QRadioButton>(parent, "optNameDesc", QStringLiteral("Name DESC."));
    // This is set before the clicked connections, and setChecked does not emit clicked anyway, so
    // building the options never triggers a refill.
    optcodeasc->setChecked(true);
    // An explicit group: left to themselves, radio buttons exclude every radio button below
    // their parent, the window's Active/InActive and status options included.
    auto* group = new QButtonGroup(parent);
    int col = 0;
    for (QRadioButton* o : {optcodeasc, optcodeDesc, optNameAsc, optNameDesc}) {
        group->addButton(o);
        layout->addWidget(o, row, col++);
        // onChange is captured by copy because the caller may pass a temporary lambda. Using
        // parent as the context drops the connection when the parent is destroyed.
        QObject::connect(o, &QRadioButton::clicked, parent, [onChange] { onChange(); });
    }
}

// With the exclusive group only one option is checked. If none of the last three is checked, the
// result is CodeAsc.
db::SortOrder SortOptions::order() const
{
    if (optcodeDesc->isChecked()) return db::SortOrder::CodeDesc;
    if (optNameAsc->isChecked()) return db::SortOrder::NameAsc;
    if (optNameDesc->isChecked()) return db::SortOrder::NameDesc;
    return db::SortOrder::CodeAsc;
}

RecordListWindow::RecordListWindow(Env& env, QWidget* parent) : Form(env, parent) {}

// Must run before endFrame because it creates outer_ and the strips Shape4 and Shape5, which
// endFrame places. Fields added to the returned layout sit between the company label and the sort
// row.
QGridLayout* RecordListWindow::beginFrame(const QString& windowName, const QString& caption, const QString& title)
{
    setObjectName(windowName);
    setWindowTitle(caption);
    outer_ = new QVBoxLayout(this);
    // Plain strips without a border, filled with the theme colour.
    auto strip = [this](const char* name) {
        auto* s = named<QFrame>(this, name);
        s->setFixedHeight(4);
        return s;
    };
    Shape2 = strip("Shape2");
    Shape4 = strip("Shape4");
    Shape5 = strip("Shape5");
    chrome_.fill({Shape2, Shape4, Shape5});
    Label26 = chrome_.band();
    Label1 = chrome_.title("Label1", title, 4);
    outer_->addWidget(Label26);
    outer_->addWidget(Label1);
    outer_->addWidget(Shape2);
    lblComName = chrome_.companyLabel("lblComName", QStringLiteral("Company Name"));
    outer_->addWidget(lblComName);
    auto* fields = new QGridLayout;
    outer_->addLayout(fields);
    return fields;
}

void RecordListWindow::endFrame(const QString& exitTip)
{
    outer_->addWidget(Shape4);
    auto* sortRow = new QGridLayout;
    outer_->addLayout(sortRow);
    // A sort change refills the grid through guarded, the same way the buttons run their actions.
    sort.create(this, sortRow, 0, [this] { guarded([this] { fillGrid(); }); });
    GridList1 = named<QTableWidget>(this, "GridList1");
    // The Grid wrapper exists only from here on. grid(), formatGrid, fitGridColumns and
    // pickedRecordRow all dereference grid_, so they need endFrame to have run first.
    grid_ = std::make_unique<Grid>(GridList1);
    outer_->addWidget(GridList1);
    outer_->addWidget(Shape5);

    auto* buttons = new QHBoxLayout;
    outer_->addLayout(buttons);
    cmdAdd = button(this, "cmdAdd", QStringLiteral("&Add"), QStringLiteral("To Add"));
    cmdSave = button(this, "cmdSave", QStringLiteral("&Save"), QStringLiteral("To Save "));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("&Delete"), QStringLiteral("To Remove"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("To Cancel"));
    cmdExit = button(this, "cmdExit", QStringLiteral("E&xit"), exitTip);
    for (QPushButton* b : {cmdAdd, cmdSave, cmdDelete, cmdCancel, cmdExit}) buttons->addWidget(b);
    // The window starts in the same state as setRecordButtons(false): only Add and Exit are
    // usable.
    setEnabledAll({cmdSave, cmdDelete, cmdCancel}, false);
    keys().exits(cmdCancel, cmdExit);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { add(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { deleteRecord(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    connect(GridList1, &QTableWidget::cellDoubleClicked, this, [this] { guarded([this] { editCurrentRow(); }); });
    // Room for the list: the grid takes what the fields leave.
    resize(std::max(760, sizeHint().width()), std::max(640, sizeHint().height()));
}

void RecordListWindow::applyTheme() { chrome_.apply(*this); }

// A missing width reads as 0 through QList::value. For example, headers {"Code","Name"} with
// widths {1200} give column 1 a width of twipsToPixels(0). Setting one row drops every record row
// and keeps only the header.
void RecordListWindow::formatGrid(const QStringList& headers, const QList<int>& widthsInTwips)
{
    grid_->setCols(headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        grid_->setText(0, c, headers[c]);
        grid_->setColWidth(c, twipsToPixels(widthsInTwips.value(c)));
    }
    grid_->setRows(1);
}

void RecordListWindow::fitGridColumns() { grid_->fitColumns(); }

// Exit is always the opposite of the other three. With flag true, Save, Delete and Cancel are on
// and Exit is off; with flag false it is the reverse.
void RecordListWindow::setRecordButtons(bool flag)
{
    setEnabledAll({cmdSave, cmdDelete, cmdCancel}, flag);
    cmdExit->setEnabled(!flag);
}

// Returns 0 when the current row is the header or negative, when the table is disabled, or when
// column 1 of that row is empty. For example, current row 3 with a code in column 1 returns 3.
int RecordListWindow::pickedRecordRow()
{
    const int row = grid().currentRow();
    if (row <= 0 || !GridList1->isEnabled() || grid().text(row, 1).isEmpty()) return 0;
    return row;
}

// Only core::Answer::Yes gives true; any other answer gives false. The name is substituted for %1.
bool RecordListWindow::confirmEdit(const QString& name)
{
    return messages().ask(QStringLiteral("Are you Sure to Edit this Record (%1)?").arg(name), core::Style::Question) ==
           core::Answer::Yes;
}

// Works the same way as confirmEdit, with "Delete" in the question.
bool RecordListWindow::confirmDelete(const QString& name)
{
    return messages().ask(QStringLiteral("Are you Sure to Delete this Record (%1)?").arg(name), core::Style::Question) ==
           core::Answer::Yes;
}

}  // namespace ui
