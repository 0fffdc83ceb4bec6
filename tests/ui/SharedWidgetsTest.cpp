#include "Fixtures.h"
#include "WindowDriver.h"
#include "db/Tables.h"
#include "ui/FileLists.h"
#include "ui/Form.h"
#include "ui/Grid.h"
#include "ui/LengthLimit.h"
#include "ui/PickList.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"
#include "ui/WindowFactory.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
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

// A grid shows its headings and its numbers whole, within its own width: columns laid out too
// narrow grow to their texts, and when the room runs out the widest names are shortened, never a
// heading or a number.
TEST(Grid, ColumnsFitTheirTextsWithinTheGrid)
{
    struct Case {
        const char* what;
        int width;  // of the grid, in pixels
        QStringList heads;
        QList<int> twips;
        QList<QStringList> rows;
        bool roomy;  // the laid-out widths fit the grid: each column keeps at least its own
    };
    const QString limit = QStringLiteral("99999999999.9999");
    const QList<Case> cases{
        {"sale memo lines at the amount limit",
         480,
         {QString(), "Code", "Item Name", "Quantity", "Unit", "Rate", "Amount", "Serial No.", "Warranty"},
         {400, 0, 3000, 1000, 1000, 1000, 1200, 0, 0},
         {{"00100001", "USB Keyboard with a rather long name", "1", "pcs", limit, limit, "KB-24002", "1 year"}},
         false},
        {"voucher list at the amount limit",
         900,
         {QString(), "Voucher No", "Received From", "Cash-Bank", "Amount", "Reciept No.", "Carrier", "Description", "Project"},
         {300, 1200, 2500, 1800, 1200, 1200, 1000, 2000, 0},
         {{"R240105001", "Pioneer Distributors, C-0001", "Cash, 01-001", limit, "-", "-", "Paid in full", "GENERAL, 00001"}},
         false},
        {"a short list keeps the widths it was laid out with",
         480,
         {QString(), "Code", "Category"},
         {500, 800, 3500},
         {{"001", "Pens"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTableWidget t;
        t.resize(c.width, 200);
        ui::Grid g(&t);
        g.setCols(int(c.heads.size()));
        for (int col = 0; col < c.heads.size(); ++col) {
            g.setText(0, col, c.heads[col]);
            g.setColWidth(col, ui::twipsToPixels(c.twips[col]));
        }
        t.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
        g.setNumberedRows(c.rows);
        int total = 0;
        for (int col = 0; col < t.columnCount(); ++col) {
            if (c.twips[col] == 0) {
                EXPECT_TRUE(t.isColumnHidden(col)) << col;
                continue;
            }
            const int width = t.columnWidth(col);
            total += width;
            EXPECT_GE(width, t.horizontalHeader()->sectionSizeHint(col)) << "heading of column " << col;
            if (c.roomy) {
                EXPECT_GE(width, ui::twipsToPixels(c.twips[col])) << col;
            }
            const QString text = t.item(0, col) ? t.item(0, col)->text() : QString();
            bool number = false;
            text.toDouble(&number);
            if (number) {
                EXPECT_GE(width, t.fontMetrics().horizontalAdvance(text)) << "number in column " << col;
            }
        }
        EXPECT_LE(total, t.viewport()->width());
    }
}

TEST(Theme, ColourIsBgrAndLabelsShowOneAmpersand)
{
    EXPECT_EQ(ui::colorFromBgr(14649374u), QColor(30, 136, 223));
    EXPECT_EQ(ui::colorFromBgr(861644u), QColor(204, 37, 13));
    EXPECT_EQ(ui::labelText(QStringLiteral("Inventory && Accounting")), "Inventory & Accounting");
}

// Every control that takes the keyboard shows that it has it, however the focus came: a check
// box, an option button, a push button and a drop-down given the focus by code (as the Enter
// chains give it, with no Tab before) are drawn otherwise than without it.
TEST(Theme, AControlGivenTheFocusByCodeShowsItsFocusMark)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* elsewhere = new QLineEdit(&w);
    auto* list = new QComboBox(&w);
    list->addItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
    const QList<QWidget*> controls = {new QCheckBox(QStringLiteral("Cheque"), &w), new QRadioButton(QStringLiteral("Active"), &w),
                                      new QPushButton(QStringLiteral("Save"), &w), list};
    layout->addWidget(elsewhere);
    for (QWidget* control : controls) layout->addWidget(control);
    w.show();
    QApplication::setActiveWindow(&w);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        elsewhere->setFocus(Qt::OtherFocusReason);
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_TRUE(control->grab().toImage() != without) << "drawn as without the focus";
    }
    EXPECT_FALSE(w.testAttribute(Qt::WA_KeyboardFocusChange));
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

// When a modal window closes, the window under it has the keyboard again, also when that one
// closes right after it (a log-in over the Open File window): then the main window has it.
TEST(WindowFactory, TheKeyboardGoesBackToTheWindowUnderAClosedOne)
{
    testing_support::AppFixture f(false);
    QWidget main;
    f.env->setMainWindow(&main);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    bool outerActiveAgain = false;
    // The outer window opens the inner one, which closes at once; then the outer one closes too.
    f.env->windows().add(QStringLiteral("x01frmOuter"), [&](ui::Env& env, QWidget* parent) {
        auto* d = new QDialog(parent);
        QTimer::singleShot(0, d, [&env, d, &outerActiveAgain] {
            env.showModal(QStringLiteral("x02frmInner"), d);
            outerActiveAgain = QTest::qWaitForWindowActive(d, 2000);
            d->accept();
        });
        return d;
    });
    f.env->windows().add(QStringLiteral("x02frmInner"), [](ui::Env&, QWidget* parent) {
        auto* d = new QDialog(parent);
        QTimer::singleShot(0, d, [d] { d->accept(); });
        return d;
    });
    f.env->showModal(QStringLiteral("x01frmOuter"));
    EXPECT_TRUE(outerActiveAgain);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main, 2000));
}

// Windows registered with add<T>() open as that class under their name.
TEST(WindowFactory, AddRegistersAWindowClassUnderItsName)
{
    testing_support::AppFixture f(false);
    testing_support::WindowDriver driver(*f.env);
    f.env->windows().add<ui::Form>(QStringLiteral("x01frmPlain"));
    bool isForm = false;
    driver.drive(QStringLiteral("x01frmPlain"), [&](QDialog* d) { isForm = qobject_cast<ui::Form*>(d) != nullptr; });
    f.env->showModal(QStringLiteral("x01frmPlain"));
    EXPECT_TRUE(isForm);
    EXPECT_EQ(driver.shown, QStringList{"x01frmPlain"});
    EXPECT_EQ(driver.leftOpen, QStringList{"x01frmPlain"});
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

// The focus highlight's looks: what a box shows while it has the focus and after it loses it.
TEST(FocusHighlight, EachLookMarksTheFocusedBoxAndUnmarksItOnLeaving)
{
    struct Case {
        const char* name;
        ui::FocusLook look;
        bool selectedAtOnce, selectedLater, framedBefore, framedWith, styled;
    };
    ui::FocusLook atOnce;
    atOnce.select = ui::FocusLook::Select::AtOnce;
    atOnce.border = [] { return QColor(Qt::red); };
    ui::FocusLook frame;
    frame.select = ui::FocusLook::Select::None;
    frame.frameOnFocus = true;
    const QList<Case> cases = {
        {"selects after the click", ui::FocusLook{}, false, true, true, true, false},
        {"selects at once, bordered", atOnce, true, true, true, true, true},
        {"frame only while focused", frame, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::AppFixture f(false);
        ui::Form form(*f.env);
        auto* box = new QLineEdit(QStringLiteral("12.50"), &form);
        new ui::FocusHighlight(&form, {box}, c.look);
        EXPECT_EQ(box->hasFrame(), c.framedBefore);

        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &in);
        EXPECT_EQ(box->hasSelectedText(), c.selectedAtOnce);
        EXPECT_EQ(box->hasFrame(), c.framedWith);
        EXPECT_EQ(box->styleSheet().contains(QStringLiteral("#ff0000")), c.styled);
        QApplication::processEvents();
        EXPECT_EQ(box->hasSelectedText(), c.selectedLater);

        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->hasFrame(), c.framedBefore);
        EXPECT_TRUE(box->styleSheet().isEmpty());
    }
}

// A notice over the window (a refused key's) takes the focus away and gives it back with the
// window: that is not the user entering the box again, so its text is not selected, and the key
// typed after the notice goes on from where the typing stood instead of replacing the figure.
TEST(FocusHighlight, TheFocusComingBackWithTheWindowKeepsTheTypingWhereItWas)
{
    ui::FocusLook atOnce;
    atOnce.select = ui::FocusLook::Select::AtOnce;
    for (const ui::FocusLook& look : {ui::FocusLook{}, atOnce}) {
        for (const Qt::FocusReason back : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            SCOPED_TRACE(int(back));
            testing_support::AppFixture f(false);
            ui::Form form(*f.env);
            auto* box = new QLineEdit(&form);
            new ui::FocusHighlight(&form, {box}, look);
            form.show();
            QApplication::setActiveWindow(&form);
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QTest::keyClicks(box, QStringLiteral("1"));
            QFocusEvent out(QEvent::FocusOut, back);
            QApplication::sendEvent(box, &out);
            QFocusEvent in(QEvent::FocusIn, back);
            QApplication::sendEvent(box, &in);
            QApplication::processEvents();
            EXPECT_FALSE(box->hasSelectedText());
            QTest::keyClicks(box, QStringLiteral("3"));
            EXPECT_EQ(box->text(), "13");
        }
    }
}

// A box's length limit never takes part of a character: a character (an emoji, a letter with its
// accent, a flag) that does not fit whole is not taken, typed or pasted, at the end or inside the
// text; what fits whole is.
TEST(LengthLimit, ACharacterThatDoesNotFitWholeIsNotTaken)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");  // 24
    const QString emoji = QString::fromUtf16(u"\U0001F600");             // two units
    const QString accented = QString::fromUtf16(u"e\u0301");             // two units, one character
    const QString flag = QString::fromUtf16(u"\U0001F1E9\U0001F1EA");    // four units, one character
    struct Case {
        const char* what;
        QString before;  // the box's text, the cursor at `at`
        int at;
        QString added;
        QString after;
    };
    const Case cases[] = {
        {"an emoji after 24 letters", letters, 24, emoji, letters},
        {"an emoji after 23 letters fits", letters.left(23), 23, emoji, letters.left(23) + emoji},
        {"a letter and its accent after 24 letters", letters, 24, accented, letters},
        {"a flag with room for half of it", letters.left(23), 23, flag, letters.left(23)},
        {"inside the text", letters, 3, emoji, letters},
        {"text with an emoji at the edge of the room", letters.left(20), 20, QStringLiteral("1234") + emoji,
         letters.left(20) + "1234"},
        {"the part that fits whole, inside", letters.left(20), 2, QStringLiteral("12") + emoji + emoji,
         letters.left(2) + "12" + emoji + letters.mid(2, 18)},
    };
    QWidget window;
    QLineEdit* box = ui::box(&window, "txtCheque", 25);
    EXPECT_EQ(ui::lengthLimit(box), 25);
    for (const Case& c : cases) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pasted ? ", pasted" : ", typed"));
            box->setText(c.before);
            box->setCursorPosition(c.at);
            if (pasted) {
                QApplication::clipboard()->setText(c.added);
                box->paste();
            } else {
                // One key that types the whole character, as a keyboard or input method sends it.
                QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, c.added, Qt::NoModifier);
            }
            EXPECT_EQ(box->text(), c.after);
            EXPECT_TRUE(box->text().isValidUtf16());
            EXPECT_LE(box->text().size(), 25);
        }
    }
    // A text the program sets is cut as Qt's own limit cuts it, at a whole character.
    box->setText(letters.left(23) + emoji + letters);
    EXPECT_EQ(box->text(), letters.left(23) + emoji);
    box->setText(letters.left(24) + emoji + letters);
    EXPECT_EQ(box->text(), letters.left(24));
    // The limit changes and goes.
    ui::limitLength(box, 30);
    EXPECT_EQ(ui::lengthLimit(box), 30);
    ui::limitLength(box, 0);
    EXPECT_EQ(ui::lengthLimit(box), 0);
}
