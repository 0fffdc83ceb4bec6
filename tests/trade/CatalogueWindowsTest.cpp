#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "WindowDriver.h"
#include "db/RowVersion.h"
#include "db/Tables.h"
#include "trade/Catalogue.h"
#include "trade/CategoryWindow.h"
#include "trade/ItemPicker.h"
#include "trade/ItemWindow.h"
#include "trade/UnitWindow.h"
#include "trade/Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace trade;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

struct Catalogue : testing_support::AppFixture {
    Catalogue()
    {
        registerWindows(*env);
        testing_support::CompanyBuilder(db())
            .unit(s("BOX"))
            .unit(s("PCS"))
            .category(s("001"), s("Stationery"))
            .category(s("002"), s("Furniture"))
            .item(s("00100001"), s("Pen"), s("Stationery"), s("2"), {}, s("5"), s("PCS"))
            .item(s("00100002"), s("Ink"), s("Stationery"), s("2"), {}, {}, s("BOX"))
            .item(s("00200001"), s("Desk"), s("Furniture"), s("2"), {}, {}, s("PCS"));
    }
    template <typename W>
    std::unique_ptr<W> open(const char* name)
    {
        std::unique_ptr<W> w(dynamic_cast<W*>(env->windows().create(s(name), *env, nullptr)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    QString value(const QString& sql) { return db().scalar(sql).toString(); }
    QStringList column(const QString& sql)
    {
        db::Query q = db().query(sql);
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }
};

QStringList gridColumn(const QTableWidget* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) out << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
    return out;
}

int rowOf(const QTableWidget* grid, const QString& code)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1) && grid->item(r, 1)->text() == code) return r + 1;
    return 0;
}

template <typename W>
void editRow(Catalogue& f, W& w, const QString& code)
{
    const int row = rowOf(w.GridList1, code);
    ASSERT_GT(row, 0) << code.toStdString();
    w.GridList1->setCurrentCell(row - 1, 1);
    f.messages.queueAnswer(core::Answer::Yes);
    w.editCurrentRow();
}

}  // namespace

TEST(CatalogueWindows, UnitWindowSavesAndDeletesUnitsWhateverTheirCase)
{
    Catalogue f;
    auto w = f.open<c00frmUnit>("c00frmUnit");
    EXPECT_EQ(w->windowTitle(), s("Unit"));
    EXPECT_EQ(gridColumn(w->MSFlexGrid1, 1), QStringList({s("BOX"), s("PCS")}));
    EXPECT_FALSE(w->cmdSave->isEnabled());

    // Saved in small letters: still one unit, now as typed.
    QTest::keyClicks(w->txtUnit, s("Pcs"));
    EXPECT_TRUE(w->cmdSave->isEnabled() && w->cmdDelete->isEnabled());
    w->cmdSave->click();
    EXPECT_EQ(gridColumn(w->MSFlexGrid1, 1), QStringList({s("BOX"), s("Pcs")}));
    EXPECT_EQ(gridColumn(w->MSFlexGrid1, 0), QStringList({s("1"), s("2")}));
    EXPECT_TRUE(w->txtUnit->text().isEmpty());
    EXPECT_FALSE(w->cmdSave->isEnabled());

    // An item names it as "PCS": the delete is refused before the question.
    w->MSFlexGrid1->setCurrentCell(1, 1);
    emit w->MSFlexGrid1->cellClicked(1, 1);
    EXPECT_EQ(w->txtUnit->text(), s("Pcs"));
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), s("You cannot Delete 'Pcs' because it is declared as a Unit."));
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);

    // A unit no item uses goes after Yes.
    w->txtUnit->setText(s("Dozen"));
    w->cmdSave->click();
    w->txtUnit->setText(s("DOZEN"));
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), s("Are you Sure, You want to Delete this Category ?"));
    EXPECT_EQ(gridColumn(w->MSFlexGrid1, 1), QStringList({s("BOX"), s("Pcs")}));
}

TEST(CatalogueWindows, CategoryWindowAddsRenamesAndDeletesTheLoadedCategory)
{
    Catalogue f;
    auto w = f.open<c01frmGroup>("c01frmGroup");
    EXPECT_EQ(w->windowTitle(), s("Item Category"));
    EXPECT_EQ(gridColumn(w->GridList1, 2), QStringList({s("Stationery"), s("Furniture")}));
    EXPECT_FALSE(w->txtCode->isEnabled());

    w->cmdAdd->click();
    EXPECT_EQ(w->txtCode->text(), s("003"));
    EXPECT_FALSE(w->cmdSave->isEnabled());
    QTest::keyClicks(w->txtGroupName, s("Tools 'n' \"Things\""));
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tGroupName FROM \"1tblGroup\" WHERE tGroupCode = '003'")), s("Tools 'n' \"Things\""));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->txtCode->text().isEmpty());

    // A rename takes the items along.
    editRow(f, *w, s("001"));
    EXPECT_EQ(w->StoredGroupName, s("Stationery"));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    w->txtGroupName->setText(s("Office"));
    w->cmdSave->click();
    EXPECT_EQ(f.column(s("SELECT DISTINCT tGroupName FROM \"2tblItem\" WHERE tItemCode LIKE '001%'")), QStringList{s("Office")});

    // Delete refused while items use the category, named as loaded.
    editRow(f, *w, s("001"));
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), s("You cannot Delete 'Office' because it is declared as a Unit."));

    // The loaded category is deleted, whatever the name box says by then.
    w->cmdCancel->click();
    editRow(f, *w, s("003"));
    w->txtGroupName->setText(s("Office"));
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(f.column(s("SELECT tGroupCode FROM \"1tblGroup\" ORDER BY tGroupCode")), QStringList({s("001"), s("002")}));
    EXPECT_EQ(gridColumn(w->GridList1, 1), QStringList({s("001"), s("002")}));
}

// A name that another category holds is refused on Save, new or renamed, and the window stays
// in its entry state with the name typed, so that the user can correct it.
TEST(CatalogueWindows, CategoryWindowRefusesANameAnotherCategoryHolds)
{
    Catalogue f;
    auto w = f.open<c01frmGroup>("c01frmGroup");
    const QString groups = s("SELECT tGroupCode || '|' || tGroupName FROM \"1tblGroup\" ORDER BY tGroupCode");
    const auto refusedSave = [&](const char* name, const char* takenBy) {
        SCOPED_TRACE(name);
        const QStringList before = f.column(groups);
        f.messages.clear();
        w->txtGroupName->setText(s(name));
        w->cmdSave->click();
        EXPECT_EQ(f.messages.lastText(), s(Msg::CategoryNameExists).arg(s(name), s(takenBy)));
        EXPECT_EQ(f.column(groups), before);
        EXPECT_EQ(w->txtGroupName->text(), s(name));
        EXPECT_TRUE(w->cmdSave->isEnabled());
        EXPECT_TRUE(w->cmdCancel->isEnabled());
        EXPECT_FALSE(w->cmdAdd->isEnabled());
        EXPECT_FALSE(w->GridList1->isEnabled());
    };

    w->cmdAdd->click();
    refusedSave("furniture", "002");
    // White space and invisible characters alone are no name: refused, not passed over in silence.
    f.messages.clear();
    w->txtGroupName->setText(QString::fromUtf16(u" \u200B\u3000"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), s(Msg::CategoryEmpty));
    EXPECT_EQ(f.column(groups).size(), 2);
    EXPECT_TRUE(w->cmdCancel->isEnabled());
    w->txtGroupName->setText(s("Garden"));
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tGroupName FROM \"1tblGroup\" WHERE tGroupCode = '003'")), s("Garden"));

    editRow(f, *w, s("003"));
    refusedSave("STATIONERY", "001");
    w->txtGroupName->setText(s("GARDEN"));
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tGroupName FROM \"1tblGroup\" WHERE tGroupCode = '003'")), s("GARDEN"));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
}

TEST(CatalogueWindows, ItemWindowAddsEditsAndDeletesItems)
{
    Catalogue f;
    f.db().insert(
        db::tables::Purchase,
        {{s("dDate"), s("260101")}, {s("tMemo"), s("P260101001")}, {s("tItemCode"), s("00100001")}, {s("tQuantity"), 1}});
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    EXPECT_EQ(w->windowTitle(), s("Item Name"));
    // The alphabetically first category, by code.
    EXPECT_EQ(w->cboItem->currentText(), s("Furniture, 002"));
    EXPECT_EQ(gridColumn(w->GridList1, 1), QStringList{s("00200001")});
    w->cboItem->setCurrentIndex(1);
    EXPECT_EQ(gridColumn(w->GridList1, 1), QStringList({s("00100001"), s("00100002")}));
    w->sort.optNameAsc->click();
    EXPECT_EQ(gridColumn(w->GridList1, 2), QStringList({s("Ink"), s("Pen")}));

    // Add: the next code of the category; stock without a price is refused.
    w->cmdAdd->click();
    EXPECT_EQ(w->txtCode->text(), s("00100003"));
    EXPECT_FALSE(w->txtSearch->isVisible());
    w->txtItem->setText(s("Pencil ✏️ 'HB'"));
    w->txtOpStock->setText(s("5"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), s("you must enter purchase price of this product or opening stock should be '0'"));
    EXPECT_TRUE(w->txtPP->hasFocus() || !QApplication::focusWidget());
    // Two dots are let through in the stock box, and refused on Save.
    w->txtPP->setText(s("1.5"));
    w->txtOpStock->setText(s("5.2.1"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), s("Invalid Input, Numeric data required"));
    EXPECT_EQ(f.value(s("SELECT COUNT(*) FROM \"2tblItem\" WHERE tItemCode = '00100003'")), s("0"));
    w->txtOpStock->setText(s("5"));
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tItemName || '|' || tGroupName || '|' || tuNit || '|' || npp || '|' || tStock FROM \"2tblItem\" "
                        "WHERE tItemCode = '00100003'")),
              s("Pencil ✏️ 'HB'|Stationery|BOX|1.5|5"));
    EXPECT_TRUE(w->txtSearch->isVisible());
    EXPECT_TRUE(w->cmdAdd->isEnabled());

    // Edit: tStock goes back to the opening stock.
    f.db().exec(s("UPDATE \"2tblItem\" SET tStock = 2 WHERE tItemCode = '00100002'"));
    editRow(f, *w, s("00100002"));
    EXPECT_EQ(w->txtItem->text(), s("Ink"));
    EXPECT_EQ(w->cboUnit->currentText(), s("BOX"));
    w->txtsellAmo->clear();
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tStock || '|' || nSalePrice FROM \"2tblItem\" WHERE tItemCode = '00100002'")), s("0|0"));

    // Quick search: a partial code shows nothing, the full code shows the item of any category.
    w->txtSearch->setText(s("0020"));
    EXPECT_TRUE(w->txtItem->text().isEmpty());
    w->txtSearch->setText(s("00200001"));
    EXPECT_EQ(w->txtItem->text(), s("Desk"));
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    // Delete: refused for an item with purchase lines; otherwise the item in the code box goes.
    w->txtSearch->setText(s("00100001"));
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), s("You cannot Delete 'Pen' because it is enlisted as your Inventory"));
    w->txtSearch->setText(s("00100002"));
    f.messages.queueAnswer(core::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(f.messages.lastText(), s("Are you Sure, You want to Delete 'Ink'?"));
    EXPECT_EQ(f.column(s("SELECT tItemCode FROM \"2tblItem\" WHERE tItemCode LIKE '001%' ORDER BY 1")),
              QStringList({s("00100001"), s("00100003")}));
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
}

// Delete is for a stored item only: never while a new item is entered, before it is saved.
TEST(CatalogueWindows, ItemWindowDeletesOnlyALoadedItem)
{
    Catalogue f;
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    w->cmdAdd->click();
    w->txtItem->setText(s("Chair"));
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tItemName FROM \"2tblItem\" WHERE tItemCode = '00200002'")), s("Chair"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    // The stored item, found by the quick search or opened from the grid, can be deleted.
    w->txtSearch->setText(s("00200002"));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    w->txtSearch->setText(s("00200009"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->txtSearch->clear();
    editRow(f, *w, s("00200002"));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    w->cmdCancel->click();
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

// Two copies: while this one adds an item under Stationery, the other renames the category (its
// items move with it). The add is refused with the changed-meanwhile notice, written nowhere, and
// the window lists the categories as stored before the notice says so; every item stays in a
// category's list.
TEST(CatalogueWindows, ItemAddUnderACategoryRenamedMeanwhileIsRefused)
{
    Catalogue f;
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    w->cboItem->setCurrentIndex(w->cboItem->findData(s("001")));
    w->cmdAdd->click();
    w->txtItem->setText(s("Webcam HD"));
    CategoryStore(f.db()).rename(s("001"), s("Office"));
    QString listedAtNotice;
    f.messages.whenShown = [&] { listedAtNotice = w->cboItem->currentText(); };
    w->cmdSave->click();
    f.messages.whenShown = {};
    EXPECT_EQ(f.messages.lastText(), QString::fromLatin1(db::RowChangedMeanwhile));
    EXPECT_EQ(listedAtNotice, s("Office, 001"));
    EXPECT_EQ(f.value(s("SELECT COUNT(*) FROM \"2tblItem\" WHERE tItemName = 'Webcam HD'")), s("0"));
    EXPECT_EQ(
        f.value(s("SELECT COUNT(*) FROM \"2tblItem\" WHERE tGroupNameKey NOT IN (SELECT tGroupNameKey FROM \"1tblGroup\")")),
        s("0"));
    EXPECT_EQ(gridColumn(w->GridList1, 2), QStringList({s("Pen"), s("Ink")}));
    EXPECT_TRUE(w->cmdAdd->isEnabled());

    // Added again, under the category as it is listed now.
    w->cmdAdd->click();
    w->txtItem->setText(s("Webcam HD"));
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tGroupName FROM \"2tblItem\" WHERE tItemName = 'Webcam HD'")), s("Office"));
}

// Two copies: while this one adds an item in Dozens, the other removes the unit (no item named
// it). The add is refused with the changed-meanwhile notice over the unit list as stored, and
// nothing is written.
TEST(CatalogueWindows, ItemAddWithAUnitRemovedMeanwhileIsRefused)
{
    Catalogue f;
    UnitStore(f.db()).save(s("Dozen"));
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    w->cmdAdd->click();
    w->txtItem->setText(s("Webcam HD"));
    w->cboUnit->setCurrentIndex(w->cboUnit->findText(s("Dozen")));
    ASSERT_EQ(w->cboUnit->currentText(), s("Dozen"));
    ASSERT_EQ(UnitStore(f.db()).remove(s("Dozen")), UnitStore::Delete::Deleted);
    QStringList unitsAtNotice;
    f.messages.whenShown = [&] {
        for (int i = 0; i < w->cboUnit->count(); ++i) unitsAtNotice << w->cboUnit->itemText(i);
    };
    w->cmdSave->click();
    f.messages.whenShown = {};
    EXPECT_EQ(f.messages.lastText(), QString::fromLatin1(db::RowChangedMeanwhile));
    EXPECT_EQ(unitsAtNotice, QStringList({s("BOX"), s("PCS")}));
    EXPECT_EQ(f.value(s("SELECT COUNT(*) FROM \"2tblItem\" WHERE tItemName = 'Webcam HD'")), s("0"));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
}

// An item whose own unit the list does not hold shows that unit for itself only: Cancel and Add
// go back to the listed units, and the new item saves under one of them.
TEST(CatalogueWindows, AnUnlistedUnitShownForOneItemIsNotOfferedToTheNext)
{
    Catalogue f;
    f.db().insert(db::tables::Item, {{s("tItemCode"), s("00100009")},
                                     {s("tItemName"), s("Old pad")},
                                     {s("tGroupName"), s("Stationery")},
                                     {s("tuNit"), s("Gross")}});
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    w->cboItem->setCurrentIndex(w->cboItem->findData(s("001")));
    w->txtSearch->setText(s("00100009"));
    ASSERT_EQ(w->cboUnit->currentText(), s("Gross"));
    w->cmdCancel->click();
    w->cmdAdd->click();
    QStringList units;
    for (int i = 0; i < w->cboUnit->count(); ++i) units << w->cboUnit->itemText(i);
    EXPECT_EQ(units, QStringList({s("BOX"), s("PCS")}));
    w->txtItem->setText(s("New pad"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.shown().size(), 0) << f.messages.lastText().toStdString();
    EXPECT_EQ(f.value(s("SELECT tuNit FROM \"2tblItem\" WHERE tItemName = 'New pad'")), s("BOX"));

    // Another item shown after it lists the units only.
    w->txtSearch->setText(s("00100009"));
    w->txtSearch->setText(s("00100001"));
    EXPECT_EQ(w->cboUnit->findText(s("Gross")), -1);
    EXPECT_EQ(w->cboUnit->currentText(), s("PCS"));
}

// A Save of an item found by Quick Search keeps it in its own category, whichever category the
// list shows; a category the user picks for it moves it there.
TEST(CatalogueWindows, ItemSaveKeepsItsCategoryUnlessAnotherIsChosen)
{
    Catalogue f;
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    ASSERT_EQ(w->cboItem->currentText(), s("Furniture, 002"));
    w->txtSearch->setText(s("00100001"));
    ASSERT_EQ(w->txtItem->text(), s("Pen"));
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tGroupName FROM \"2tblItem\" WHERE tItemCode = '00100001'")), s("Stationery"));

    w->txtSearch->setText(s("00100002"));
    const int furniture = w->cboItem->findData(s("002"));
    w->cboItem->setCurrentIndex(furniture);
    emit w->cboItem->activated(furniture);
    w->cmdSave->click();
    EXPECT_EQ(f.value(s("SELECT tGroupName FROM \"2tblItem\" WHERE tItemCode = '00100002'")), s("Furniture"));
    EXPECT_EQ(f.messages.shown().size(), 0) << f.messages.lastText().toStdString();
}

// While an edit holds what the user typed, Quick Search asks before it shows another item: No keeps
// the edit and the search box as they were, Yes drops the typing and searches. Save of a code that
// no item has says so.
TEST(CatalogueWindows, QuickSearchAsksBeforeItDropsWhatAnEditTyped)
{
    Catalogue f;
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    editRow(f, *w, s("00200001"));
    testing_support::typeOver(w->txtsellAmo, s("99"));
    f.messages.clear();

    f.messages.queueAnswer(core::Answer::No);
    testing_support::typeInto(w->txtSearch, s("0"));
    EXPECT_EQ(f.messages.lastText(), s("Drop the changes to the item 00200001 and search?"));
    // Enter pressed without reading keeps the typing.
    EXPECT_TRUE(f.messages.shown().last().style & core::Style::SecondDefault);
    EXPECT_EQ(w->txtsellAmo->text(), s("99"));
    EXPECT_EQ(w->txtCode->text(), s("00200001"));
    EXPECT_TRUE(w->txtSearch->text().isEmpty());

    f.messages.queueAnswer(core::Answer::Yes);
    testing_support::typeInto(w->txtSearch, s("0020"));
    EXPECT_EQ(w->txtCode->text(), s("0020"));
    EXPECT_TRUE(w->txtsellAmo->text().isEmpty());
    EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
    EXPECT_EQ(f.messages.shown().size(), 2);

    testing_support::typeOver(w->txtItem, s("Lamp"));
    w->cmdSave->click();
    EXPECT_EQ(f.messages.lastText(), s("No item has the code 0020."));
    EXPECT_EQ(f.value(s("SELECT COUNT(*) FROM \"2tblItem\" WHERE nSalePrice = 99 OR tItemName = 'Lamp'")), s("0"));
}

TEST(CatalogueWindows, CreateUnitReloadsTheUnitList)
{
    Catalogue f;
    auto w = f.open<c02frmNameItem>("c02frmNameItem");
    testing_support::WindowDriver windows(*f.env);
    windows.drive<c00frmUnit>(s("c00frmUnit"), [](c00frmUnit& unit) {
        unit.txtUnit->setText(s("Dozen"));
        unit.cmdSave->click();
        unit.cmdExit->click();
    });
    w->cmdAdd->click();
    w->cmdUnit->click();
    EXPECT_EQ(windows.shown, QStringList{s("c00frmUnit")});
    EXPECT_TRUE(windows.leftOpen.isEmpty());
    QStringList units;
    for (int i = 0; i < w->cboUnit->count(); ++i) units << w->cboUnit->itemText(i);
    EXPECT_EQ(units, QStringList({s("BOX"), s("Dozen"), s("PCS")}));
    EXPECT_EQ(w->cboUnit->currentIndex(), 0);
}

TEST(CatalogueWindows, PickerDeliversOnlyToTheOpenRequester)
{
    Catalogue f;
    QDialog requester;
    auto* txtCode = new QLineEdit(&requester);
    requester.show();
    const auto deliverInto = [txtCode](const QString& code) { txtCode->setText(code); };
    testing_support::WindowDriver windows(*f.env);
    const QString picker = s("c02frmNameItem");

    // A click on an item row delivers its code and closes the picker.
    windows.drive<c02frmNameItem>(picker, [](c02frmNameItem& w) {
        EXPECT_EQ(w.windowTitle(), s("Item Name"));
        // The header row and a double-click's edit deliver nothing.
        w.gridClicked(0);
        w.editCurrentRow();
        EXPECT_TRUE(w.isVisible());
        w.GridList1->setCurrentCell(0, 1);
        emit w.GridList1->cellClicked(0, 1);
    });
    EXPECT_EQ(requestItemPick(*f.env, &requester, deliverInto), PickResult::Picked);
    EXPECT_EQ(txtCode->text(), s("00200001"));

    // Exit delivers nothing.
    txtCode->clear();
    windows.drive<c02frmNameItem>(picker, [](c02frmNameItem& w) { w.cmdExit->click(); });
    EXPECT_EQ(requestItemPick(*f.env, &requester, deliverInto), PickResult::Closed);
    EXPECT_TRUE(txtCode->text().isEmpty());

    // A requester closed meanwhile receives nothing.
    windows.drive<c02frmNameItem>(picker, [&requester](c02frmNameItem& w) {
        requester.close();
        emit w.GridList1->cellClicked(0, 1);
    });
    EXPECT_EQ(requestItemPick(*f.env, &requester, deliverInto), PickResult::Closed);
    EXPECT_TRUE(txtCode->text().isEmpty());
    EXPECT_EQ(windows.shown, QStringList({picker, picker, picker}));

    // No category: refused before the item window opens.
    f.db().exec(s("DELETE FROM \"2tblItem\""));
    f.db().exec(s("DELETE FROM \"1tblGroup\""));
    EXPECT_EQ(requestItemPick(*f.env, &requester, deliverInto), PickResult::NoCategory);
    EXPECT_EQ(windows.shown.size(), 3);
    EXPECT_EQ(f.messages.lastText(), s("No Category is Created. First Create Category and then Come to this Screen."));
}

TEST(CatalogueWindows, PickRequestIsDeliveredOnceAndNeverToAGoneWindow)
{
    int calls = 0;
    auto requester = std::make_unique<QWidget>();
    requester->show();
    ItemPickRequest r(requester.get(), [&calls](const QString&) { ++calls; });
    EXPECT_FALSE(r.deliver(QString()));
    EXPECT_TRUE(r.deliver(s("00100001")));
    EXPECT_FALSE(r.deliver(s("00100002")));
    EXPECT_EQ(calls, 1);

    ItemPickRequest late(requester.get(), [&calls](const QString&) { ++calls; });
    requester.reset();
    EXPECT_FALSE(late.open());
    EXPECT_FALSE(late.deliver(s("00100001")));
    EXPECT_EQ(calls, 1);
}
