#include "Fixtures.h"
#include "WindowDriver.h"
#include "db/Tables.h"
#include "ui/FileLists.h"
#include "ui/Form.h"
#include "ui/Grid.h"
#include "ui/PickList.h"
#include "ui/Theme.h"
#include "ui/WindowFactory.h"

#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

TEST(Grid, HeaderRowIsRowZeroAndHiddenColumnsKeepText)
{
    QTableWidget t;
    ui::Grid g(&t);
    g.setCols(3);
    g.setRows(3);
    g.setText(0, 0, QStringLiteral("Code"));
    g.setText(1, 0, QStringLiteral("01"));
    g.setText(2, 2, QStringLiteral("secret"));
    g.setColWidth(2, 0);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.text(0, 0), "Code");
    EXPECT_EQ(g.text(1, 0), "01");
    EXPECT_EQ(g.text(2, 2), "secret");
    EXPECT_TRUE(t.isColumnHidden(2));
    EXPECT_EQ(g.currentRow(), 0);
    t.setCurrentCell(1, 0);
    EXPECT_EQ(g.currentRow(), 2);
}

TEST(Theme, ColourIsBgrAndLabelsShowOneAmpersand)
{
    EXPECT_EQ(ui::colorFromBgr(14649374u), QColor(30, 136, 223));
    EXPECT_EQ(ui::colorFromBgr(861644u), QColor(204, 37, 13));
    EXPECT_EQ(ui::labelText(QStringLiteral("Inventory && Accounting")), "Inventory & Accounting");
}

TEST(PickList, KeepsTheCodeInTheItemData)
{
    testing_support::AppFixture f;
    f.db().exec(QStringLiteral("CREATE TABLE parties (tCustcode TEXT, tName TEXT)"));
    f.db().exec(QStringLiteral("INSERT INTO parties VALUES ('C0001', 'Smith, John'), ('007', 'Bond')"));
    QComboBox box;
    ui::fillNameCodeList(&box, f.db(), QStringLiteral("SELECT tCustcode, tName FROM parties ORDER BY tName"));
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), "Smith, John, C0001");
    EXPECT_EQ(ui::pickedCode(&box), "007");
    EXPECT_TRUE(ui::selectCode(&box, QStringLiteral("C0001")));
    EXPECT_EQ(ui::pickedCode(&box), "C0001");  // not "John, C0001"
}

TEST(PickList, UnitListRefill)
{
    testing_support::AppFixture f;
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    ui::RefillItemUnitList(&box, f.db());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);

    for (const char* unit : {"pcs", "Carton", "box", "KG"})
        f.db().insert(db::tables::Unit, {{QStringLiteral("tuNit"), QString::fromLatin1(unit)}});
    ui::RefillItemUnitList(&box, f.db());
    QStringList units;
    for (int i = 0; i < box.count(); ++i) units << box.itemText(i);
    EXPECT_EQ(units, QStringList({"box", "Carton", "KG", "pcs"}));  // ascending, letter case aside
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST(WindowFactory, UnknownWindowsOpenAPlaceholderAndKnownOnesTheirMaker)
{
    testing_support::AppFixture f(false);
    testing_support::WindowDriver driver(*f.env);
    f.env->windows().add(QStringLiteral("x01frmReal"), [](ui::Env&, QWidget* parent) {
        auto* d = new QDialog(parent);
        d->setWindowTitle(QStringLiteral("Real"));
        return d;
    });
    f.env->showModal(QStringLiteral("c01frmGroup"), nullptr, QStringLiteral("Item Category"));
    f.env->showModal(QStringLiteral("x01frmReal"));
    EXPECT_EQ(driver.shown, QStringList({"c01frmGroup", "x01frmReal"}));
    EXPECT_EQ(driver.titles, QStringList({"Item Category", "Real"}));
}

namespace {
struct NamedForm : ui::Form {
    using ui::Form::Form;
    void show(QLabel* label) { showCompanyName(label); }
};
}  // namespace

TEST(Form, CompanyLabelShowsTheNameOrReportsTheDatabaseError)
{
    testing_support::AppFixture f;
    NamedForm form(*f.env);
    QLabel label;
    label.setText(QStringLiteral("old"));
    form.show(&label);
    EXPECT_EQ(label.text(), "");  // empty company settings
    f.db().insert(db::tables::ComInfo, {{QStringLiteral("tName"), QStringLiteral("Acme & Sons")}});
    form.show(&label);
    EXPECT_EQ(label.text(), "Acme & Sons");
    EXPECT_TRUE(f.messages.shown().isEmpty());

    f.db().exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(db::tables::ComInfo)));
    form.show(&label);
    EXPECT_EQ(label.text(), "");
    ASSERT_EQ(f.messages.shown().size(), 1);
    EXPECT_EQ(f.messages.shown().last().style, 64);
    EXPECT_TRUE(f.messages.lastText().contains(QStringLiteral("tblComInfo")));
}

// The folder tree names its entries from the file system alone. Were a file's type guessed from
// its contents, the tree would read every file of a folder it shows, and a file that never
// delivers data (such as /proc/kmsg) would hang the window for good.
TEST(FileLists, FolderTreeNeverReadsTheFilesItShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("picture"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));  // a PNG's first bytes
    f.close();

    QTreeView tree;
    ui::FileLists lists(nullptr, &tree, nullptr);
    ASSERT_TRUE(lists.setFolderPath(dir.path()));
    auto* model = qobject_cast<QFileSystemModel*>(tree.model());
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->iconProvider(), nullptr);
    EXPECT_EQ(model->iconProvider()->type(QFileInfo(png)), "File") << "the type came from the file's contents";
    EXPECT_EQ(model->iconProvider()->type(QFileInfo(dir.path())), "Folder");
}

// Esc and the close box run the window's Exit while its Exit control is enabled, and nothing at
// all while it is disabled; the Exit control is "cmdExit" unless the window names another.
TEST(Form, EscAndCloseBoxFollowTheExitControl)
{
    struct Window : ui::Form {
        using ui::Form::Form;
        int exits = 0;
        void exitForm() override { ++exits; }
    };
    struct Case {
        const char* what;
        const char* exitName;
        bool named;  // the window names its Exit control itself
        bool enabled;
        int exits;
    };
    const Case cases[] = {
        {"cmdExit enabled", "cmdExit", false, true, 1}, {"cmdExit disabled", "cmdExit", false, false, 0},
        {"own Exit enabled", "cmexit", true, true, 1},  {"own Exit disabled", "cmexit", true, false, 0},
        {"no Exit control", "other", false, false, 1},
    };
    testing_support::AppFixture f;
    for (const Case& c : cases) {
        Window w(*f.env);
        auto* exit = new QPushButton(QStringLiteral("E&xit"), &w);
        exit->setObjectName(QString::fromLatin1(c.exitName));
        exit->setEnabled(c.enabled);
        if (c.named) w.setExitControl(exit);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.exits, c.exits) << c.what << " (Esc)";
        w.close();
        EXPECT_EQ(w.exits, 2 * c.exits) << c.what << " (close box)";
        EXPECT_TRUE(w.isVisible()) << c.what;  // Exit itself decides whether the window closes
    }
}
