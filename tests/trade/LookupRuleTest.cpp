// The lookup rule of every window whose code box fills the boxes beside it: what the user typed
// belongs to the key it was typed under (the code, and a return's memo). One table of cases, run
// over each window that uses the rule: a value typed over a stored row, the code retyped key by key
// to another stored row, to a code of no row and back; a new entry's typing through a stored code;
// an option and a drop-down as the typed box; a return's memo changed; a line's amount worked out
// after a put-back. Each case checks what the boxes show and what Save stores.

#include "CompanyBuilder.h"
#include "ReturnFixture.h"
#include "WindowDriver.h"
#include "accounts/AccountWindow.h"
#include "accounts/Windows.h"
#include "core/Money.h"
#include "db/Tables.h"
#include "shell/UserAccounts.h"
#include "shell/UserSettingsWindow.h"
#include "trade/ItemWindow.h"
#include "trade/PurchaseMemoWindow.h"
#include "trade/ReturnWindow.h"
#include "trade/SaleMemoWindow.h"
#include "trade/Windows.h"
#include "ui/Grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace trade;
namespace t = db::tables;

namespace {

constexpr auto Fast = core::PasswordHash::Strength::Fast;

// A small book with typed account codes: two stored rows of each kind the windows look up.
//   items 00100001 Ball Pen (bought at 5, sold at 10) and 00100002 A4 Copy Paper (3, 6), unit pcs;
//   the customer C0001 (opening 450) and C0002 (opening 20) with two sale memos of 5 March 2024,
//   S240305011 (paper at 5, pens at 9) and S240305012 (paper at 4); the supplier S0001 and S0002
//   with the purchase memos P240305011 and P240305012 alike; the parties B0001 and B0002 of both
//   kinds; the users boss (Admin) and clerk (Operator).
struct Book : trade_test::ReturnFixture {
    Book()
    {
        state->UserRole = QStringLiteral("Admin");
        state->CurrentUser = QStringLiteral("boss");
        db().exec(QStringLiteral("UPDATE %1 SET CodeACC = 'Manual'").arg(QString::fromLatin1(t::ComInfo)));
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t::ComInfo))).toInt() == 0)
            db().insert(t::ComInfo, {{"tName", "Test Company"}, {"CodeACC", "Manual"}});
        db().exec(
            QStringLiteral("UPDATE %1 SET nOpnBal = 450 WHERE tCustcode = 'C0001'").arg(QString::fromLatin1(t::ChartOfAccount)));
        addParty(QStringLiteral("C0002"), QStringLiteral("Gamma Stores"), 7, QStringLiteral("20"));
        addParty(QStringLiteral("S0002"), QStringLiteral("Delta Supply"), 8, QStringLiteral("30"));
        addParty(QStringLiteral("B0001"), QStringLiteral("Both Ways One"), 9);
        addParty(QStringLiteral("B0002"), QStringLiteral("Both Ways Two"), 9);
        testing_support::CompanyBuilder(db()).unit(QStringLiteral("box")).unit(QStringLiteral("kg"));
        addItem(QStringLiteral("00100001"), QStringLiteral("Ball Pen"), QStringLiteral("5"), QStringLiteral("10"));
        addItem(QStringLiteral("00100002"), QStringLiteral("A4 Copy Paper"), QStringLiteral("3"), QStringLiteral("6"));
        for (const ReturnKind* kind : {&ReturnKind::sale(), &ReturnKind::purchase()}) {
            const QString prefix = kind->profit ? QStringLiteral("S") : QStringLiteral("P");
            addMemo(*kind, prefix + QStringLiteral("240305011"), partyOf(*kind), QStringLiteral("240305"), state->CurrentUser);
            addMemoLine(*kind, prefix + QStringLiteral("240305011"), QStringLiteral("00100002"), 5, 5);
            addMemoLine(*kind, prefix + QStringLiteral("240305011"), QStringLiteral("00100001"), 4, 9);
            addMemo(*kind, prefix + QStringLiteral("240305012"), partyOf(*kind), QStringLiteral("240305"), state->CurrentUser);
            addMemoLine(*kind, prefix + QStringLiteral("240305012"), QStringLiteral("00100002"), 5, 4);
        }
        shell::UserAccounts users(db(), state->settings().PrivilegedUser, Fast);
        users.save({QStringLiteral("boss"), QStringLiteral("Admin"), QStringLiteral("bosspw"), QString(), QString()});
        users.save(
            {QStringLiteral("clerk"), QStringLiteral("Operator"), QStringLiteral("clerkpw"), QString(), QStringLiteral("boss")});
        registerWindows(*env);
        accounts::registerWindows(*env);
    }

    template <class W>
    std::unique_ptr<ui::Form> show(std::unique_ptr<W> w)
    {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
};

// --- what the user does --------------------------------------------------------------------------

// Changes a code box to `code` key by key: Backspace down to what the two codes share, then the
// rest typed, as a user corrects a code (every code on the way is looked up).
void retypeCode(QLineEdit* box, const QString& code)
{
    box->setFocus();
    box->end(false);
    const QString now = box->text();
    int shared = 0;
    while (shared < now.size() && shared < code.size() && now[shared] == code[shared]) ++shared;
    for (int i = int(now.size()); i > shared; --i) QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, code.mid(shared));
}

// Picks an entry of a drop-down with the arrow keys.
void choose(QComboBox* list, const QString& text)
{
    list->setFocus();
    ASSERT_GE(list->findText(text), 0) << text.toStdString();
    while (list->currentText() != text) {
        const int before = list->currentIndex();
        QTest::keyClick(list, list->findText(text) > before ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(list->currentIndex(), before);
    }
}

void enter(QWidget* box, const QString& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box)) testing_support::typeOver(edit, value);
    else if (auto* list = qobject_cast<QComboBox*>(box)) choose(list, value);
    else if (auto* option = qobject_cast<QAbstractButton*>(box))
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));  // on its mark
}

// What a box shows: its text, its choice, an option's state ("1" set), a button's ("enabled").
QString shown(const QWidget* box)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->text();
    if (const auto* list = qobject_cast<const QComboBox*>(box)) return list->currentText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(box); button && !button->isCheckable())
        return button->isEnabled() ? "enabled" : "disabled";
    if (const auto* option = qobject_cast<const QAbstractButton*>(box)) return option->isChecked() ? "1" : "0";
    if (const auto* label = qobject_cast<const QLabel*>(box)) return label->text();
    return QStringLiteral("?");
}

// --- the windows ---------------------------------------------------------------------------------

// A window of the rule: how it opens ready for an entry, its code box, its Save, and what Save
// stored for a code as a box of the window would show it.
struct Window {
    const char* name;
    std::function<std::unique_ptr<ui::Form>(Book&)> open;
    const char* codeBox;
    std::function<void(Book&, ui::Form&)> save;
    std::function<QString(Book&, ui::Form&, const QString& code, const QString& box)> stored;
};

// The staged line of an item in a line grid, in the column of a line box.
QString stagedLine(QTableWidget* grid, const QString& code, const QString& box)
{
    const int column = box == u"txtQuantity" ? 3 : box == u"txtRate" ? 5 : box == u"txtamount" ? 6 : -1;
    const ui::Grid g(grid);
    for (int r = 1; r < g.rows(); ++r)
        if (g.text(r, 1) == code) return g.text(r, column);
    return QStringLiteral("(not staged)");
}

Window memoWindow(const char* name, bool sale)
{
    return {name,
            [sale](Book& b) {
                std::unique_ptr<ui::Form> w =
                    sale ? b.show(std::make_unique<c09frmSale>(*b.env)) : b.show(std::make_unique<c03frmPurchase>(*b.env));
                auto& memo = static_cast<MemoWindow&>(*w);
                const QString party = sale ? QStringLiteral("C0001") : QStringLiteral("S0001");
                for (int i = 0; i < memo.cboCust->count(); ++i)
                    if (memo.cboCust->itemText(i).endsWith(QStringLiteral(", ") + party)) memo.cboCust->setCurrentIndex(i);
                memo.cmdAdd->click();
                return w;
            },
            "txtCode", [](Book&, ui::Form& w) { static_cast<MemoWindow&>(w).cmdSave->click(); },
            [](Book&, ui::Form& w, const QString& code, const QString& box) {
                return stagedLine(static_cast<MemoWindow&>(w).MSFlexGrid1, code, box);
            }};
}

Window returnWindow(const char* name, const ReturnKind& kind)
{
    return {name,
            [&kind](Book& b) {
                std::unique_ptr<ui::Form> w(
                    dynamic_cast<ui::Form*>(b.env->windows().create(QString::fromLatin1(kind.windowName), *b.env, nullptr)));
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->show();
                QApplication::setActiveWindow(w.get());
                auto& r = static_cast<ReturnWindow&>(*w);
                r.DTPicker2->setDate(QDate(2024, 3, 5));
                r.DTPicker1->setDate(QDate(2024, 3, 6));
                return w;
            },
            "txtCode", [](Book&, ui::Form& w) { static_cast<ReturnWindow&>(w).cmdSave->click(); },
            [](Book&, ui::Form& w, const QString& code, const QString& box) {
                return stagedLine(static_cast<ReturnWindow&>(w).MSFlexGrid1, code, box);
            }};
}

Window accountWindow(const char* name)
{
    return {name,
            [name](Book& b) {
                std::unique_ptr<ui::Form> w(
                    dynamic_cast<ui::Form*>(b.env->windows().create(QString::fromLatin1(name), *b.env, nullptr)));
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->show();
                QApplication::setActiveWindow(w.get());
                static_cast<accounts::AccountWindow&>(*w).cmdAdd->click();
                return w;
            },
            "txtCode", [](Book&, ui::Form& w) { static_cast<accounts::AccountWindow&>(w).cmdSave->click(); },
            [](Book& b, ui::Form&, const QString& code, const QString& box) {
                const QString column = box == u"txtOpBal"    ? QStringLiteral("nOpnBal")
                                       : box == u"txtDisPer" ? QStringLiteral("nDisPer")
                                       : box == u"txtAdd"    ? QStringLiteral("tAddress")
                                       : box == u"txtname"   ? QStringLiteral("tName")
                                                             : QStringLiteral("tActive");
                const QVariant v = b.db().scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE tCustcode = :c").arg(column, QString::fromLatin1(t::ChartOfAccount)),
                    {{":c", code}});
                if (!v.isValid()) return QStringLiteral("(not stored)");
                return column.startsWith(u'n') ? core::Money::fromVariant(v).toPlainString() : v.toString();
            }};
}

Window userWindow()
{
    return {"a04frmGetPass",
            [](Book& b) {
                auto w = std::make_unique<shell::a04frmGetPass>(*b.env);
                w->hashStrength = Fast;
                return b.show(std::move(w));
            },
            "txtUserName",
            [](Book& b, ui::Form& form) {
                // A stored user's role is saved by Edit (an Admin sets a new password); a new user's by Add.
                auto& w = static_cast<shell::a04frmGetPass&>(form);
                if (w.cmEdit->isEnabled()) {
                    w.cmEdit->click();
                } else {
                    w.cmAdd->click();
                    w.txtpass1->setText(QStringLiteral("pw"));
                    testing_support::pressEnter(w.txtpass1);
                }
                w.txtPass2->setText(QStringLiteral("pw"));
                b.messages.queueAnswer(core::Answer::Yes);
                w.cmSave->click();
            },
            [](Book& b, ui::Form&, const QString& code, const QString&) {
                const auto row = shell::UserAccounts(b.db(), b.state->settings().PrivilegedUser, Fast).find(code);
                return row ? row->role : QStringLiteral("(not stored)");
            }};
}

Window itemWindow()
{
    return {"c02frmNameItem",
            [](Book& b) {
                auto w = std::make_unique<c02frmNameItem>(*b.env);
                return b.show(std::move(w));
            },
            "txtCode", [](Book&, ui::Form& w) { static_cast<c02frmNameItem&>(w).cmdSave->click(); },
            [](Book& b, ui::Form&, const QString& code, const QString&) {
                return b.db()
                    .scalar(QStringLiteral("SELECT tuNit FROM %1 WHERE tItemCode = :c").arg(QString::fromLatin1(t::Item)),
                            {{":c", code}})
                    .toString();
            }};
}

// --- the cases -----------------------------------------------------------------------------------

struct Step {
    enum Kind {
        Code,    // the code box changed key by key to `value`
        Enter,   // Enter in the code box
        Pick,    // the item named `value` picked in the memo's item search (Space in the code box)
        Notice,  // the window said `value`
        Part,    // the return's memo picked: `value`
        Edit,    // the item of code `value` opened for editing from the list
        Type,    // `value` typed (chosen, clicked) in `box`
        Refill,  // Create Unit, and its window closed with nothing created
        Shows,   // `box` shows `value`
        Save,    // Save (Add > for a line)
        Stored,  // Save stored `value` in `box` for the code `code`
    } kind;
    QString box{};
    QString value{};
    QString code{};
};

Step code(const char* c) { return {Step::Code, {}, QString::fromLatin1(c)}; }
Step enterCode() { return {Step::Enter}; }
Step pick(const char* name) { return {Step::Pick, {}, QString::fromLatin1(name)}; }
Step notice(const char* text) { return {Step::Notice, {}, QString::fromLatin1(text)}; }
Step part(const char* memo) { return {Step::Part, {}, QString::fromLatin1(memo)}; }
Step edit(const char* c) { return {Step::Edit, {}, QString::fromLatin1(c)}; }
Step type(const char* box, const char* v) { return {Step::Type, QString::fromLatin1(box), QString::fromUtf8(v)}; }
Step shows(const char* box, const char* v) { return {Step::Shows, QString::fromLatin1(box), QString::fromUtf8(v)}; }
Step saved() { return {Step::Save}; }
Step refill() { return {Step::Refill}; }
Step stored(const char* c, const char* box, const char* v)
{
    return {Step::Stored, QString::fromLatin1(box), QString::fromUtf8(v), QString::fromLatin1(c)};
}

struct Case {
    const char* what;
    Window window;
    std::vector<Step> steps;
};

void run(const Case& c)
{
    SCOPED_TRACE(c.what);
    Book b;
    testing_support::WindowDriver driver(*b.env);
    std::unique_ptr<ui::Form> w = c.window.open(b);
    auto* codeBox = w->findChild<QLineEdit*>(QString::fromLatin1(c.window.codeBox));
    ASSERT_TRUE(codeBox);
    const auto box = [&](const QString& name) {
        auto* found = w->findChild<QWidget*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    };
    int n = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++n);
        switch (s.kind) {
        case Step::Code: retypeCode(codeBox, s.value); break;
        case Step::Enter: testing_support::pressEnter(codeBox); break;
        case Step::Pick: {
            auto& memo = static_cast<MemoWindow&>(*w);
            codeBox->setFocus();
            QTest::keyClick(codeBox, Qt::Key_Space);
            QTest::keyClicks(memo.lblItemSearch, s.value);
            testing_support::pressEnter(memo.lblItemSearch);
            testing_support::pressEnter(memo.cboItem);
            break;
        }
        case Step::Notice:
            ASSERT_FALSE(b.messages.shown().isEmpty());
            EXPECT_EQ(b.messages.lastText(), s.value);
            b.messages.clear();
            break;
        case Step::Part: {
            auto& r = static_cast<ReturnWindow&>(*w);
            choose(r.cboBillNo, s.value);
            ASSERT_EQ(r.txtBillNo->text(), s.value);
            break;
        }
        case Step::Edit: {
            auto& item = static_cast<c02frmNameItem&>(*w);
            const ui::Grid g(item.GridList1);
            for (int r = 1; r < g.rows(); ++r)
                if (g.text(r, 1) == s.value) item.GridList1->setCurrentCell(r - 1, 1);
            b.messages.queueAnswer(core::Answer::Yes);
            item.editCurrentRow();
            ASSERT_EQ(codeBox->text(), s.value);
            break;
        }
        case Step::Type: enter(box(s.box), s.value); break;
        case Step::Refill: static_cast<c02frmNameItem&>(*w).cmdUnit->click(); break;
        case Step::Shows: EXPECT_EQ(shown(box(s.box)), s.value) << s.box.toStdString(); break;
        case Step::Save: c.window.save(b, *w); break;
        case Step::Stored: EXPECT_EQ(c.window.stored(b, *w, s.code, s.box), s.value) << s.box.toStdString(); break;
        }
    }
    EXPECT_EQ(b.messages.unexpectedQuestions(), 0);
    for (const auto& m : b.messages.shown())
        EXPECT_NE(m.kind, core::ScriptedMessageService::Kind::Notify) << m.text.toStdString();
}

}  // namespace

// A figure typed for a stored row comes back with its code, and only with it: never for another
// row, nor for a code of no row on the way; Save stores it under its own row.
TEST(LookupRule, WhatWasTypedForAStoredRowStaysWithThatRow)
{
    const Case cases[] = {
        {"sale line: quantity",
         memoWindow("c09frmSale", true),
         {code("00100001"), type("txtQuantity", "7"), code("00100002"), shows("txtQuantity", "1"),
          shows("txtItem", "A4 Copy Paper"), code("0010009"), shows("txtQuantity", ""), shows("txtRate", ""),
          shows("txtamount", ""), code("00100001"), shows("txtQuantity", "7"), shows("txtRate", "10"), shows("txtamount", "70"),
          shows("txtItem", "Ball Pen"), shows("txtUnit", "pcs"), saved(), stored("00100001", "txtQuantity", "7")}},
        {"sale line: quantity, the item picked by name",
         memoWindow("c09frmSale", true),
         {pick("Ball"), shows("txtCode", "00100001"), type("txtQuantity", "6"), pick("A4"), shows("txtQuantity", "1"),
          pick("Ball"), shows("txtQuantity", "6"), saved(), stored("00100001", "txtQuantity", "6")}},
        {"purchase line: rate",
         memoWindow("c03frmPurchase", false),
         {code("00100001"), type("txtRate", "4.5"), code("00100002"), shows("txtRate", "3"), code("00100001"),
          shows("txtRate", "4.5"), shows("txtamount", "4.5"), saved(), stored("00100001", "txtRate", "4.5")}},
        {"sale return line: quantity",
         returnWindow("c10frmSaleReturn", ReturnKind::sale()),
         {part("S240305011"), code("00100001"), type("txtQuantity", "3"), code("00100002"), shows("txtQuantity", "1"),
          shows("txtRate", "5"), code("0010009"), shows("txtRate", ""), shows("txtamount", ""), code("00100001"),
          shows("txtQuantity", "3"), shows("txtRate", "9"), shows("txtamount", "27"), saved(),
          stored("00100001", "txtQuantity", "3")}},
        {"sale return line: a rate typed before Enter and before a refused code",
         returnWindow("c10frmSaleReturn", ReturnKind::sale()),
         {part("S240305011"), code("00100002"), type("txtRate", "4"), enterCode(), shows("txtRate", "4"), shows("txtUnit", "box"),
          code("0010009"), enterCode(), notice(" '0010009' is not valid Item Code"), shows("txtCode", ""), shows("txtRate", ""),
          code("00100002"), shows("txtRate", "4"), shows("txtUnit", "pcs"), saved(), stored("00100002", "txtRate", "4")}},
        {"sale return line: the description added last is the next line's",
         returnWindow("c10frmSaleReturn", ReturnKind::sale()),
         {part("S240305011"), code("00100002"), type("txtdes", "torn"), saved(), shows("txtCode", ""), shows("txtdes", "torn"),
          code("00100001"), shows("txtdes", "torn"), type("txtdes", "bent"), code("0010009"), shows("txtdes", "torn"),
          code("00100001"), shows("txtdes", "bent")}},
        {"purchase return line: rate",
         returnWindow("c04frmPurReturn", ReturnKind::purchase()),
         {part("P240305011"), code("00100002"), type("txtRate", "4"), code("00100001"), shows("txtRate", "9"), code("00100002"),
          shows("txtRate", "4"), shows("txtamount", "4"), saved(), stored("00100002", "txtRate", "4")}},
        {"customer: opening balance",
         accountWindow("b04frmCustomer"),
         {code("C0001"), shows("txtOpBal", "450"), type("txtOpBal", "150"), code("C0002"), shows("txtOpBal", "20"), code("C0099"),
          shows("txtOpBal", ""), shows("cmdDelete", "disabled"), code("C0001"), shows("cmdDelete", "enabled"),
          shows("txtOpBal", "150"), shows("txtname", "Beta Traders"), saved(), stored("C0001", "txtOpBal", "150"),
          stored("C0002", "txtOpBal", "20")}},
        {"supplier: opening balance and address never reach a new code",
         accountWindow("b05frmSupplier"),
         {code("S0001"), type("txtOpBal", "5000"), type("txtAdd", "Harbour road"), code("S0002"), shows("txtOpBal", "30"),
          code("S0099"), shows("txtOpBal", ""), shows("txtAdd", ""), type("txtname", "New Supplier"), saved(),
          stored("S0099", "txtOpBal", "0"), stored("S0099", "txtAdd", "-"), stored("S0001", "txtOpBal", "0")}},
        {"customer: a commission typed for C0002 stays C0002's",
         accountWindow("b04frmCustomer"),
         {code("C0002"), type("txtDisPer", "9"), code("C00025"), shows("txtDisPer", ""), type("txtname", "Fresh"), saved(),
          stored("C00025", "txtDisPer", "0"), stored("C0002", "txtDisPer", "0")}},
        {"user: a role chosen over a stored user",
         userWindow(),
         {code("clerk"), type("cboStat", "Purchase"), code("boss"), shows("cboStat", "Admin"), code("newbie"),
          shows("cboStat", "Admin"), code("clerk"), shows("cboStat", "Purchase"), saved(),
          stored("clerk", "cboStat", "Purchase")}},
    };
    for (const Case& c : cases) run(c);
}

// A new entry's typing (while the code names no row) is one draft for every code that names no
// row: it waits while a stored row is shown whole and comes back for the next new code.
TEST(LookupRule, ANewEntrysTypingPassesThroughAStoredCode)
{
    const Case cases[] = {
        {"both kinds: name and address",
         accountWindow("b06frmBoth"),
         {code("B0099"), type("txtname", "New Party"), type("txtAdd", "Harbour road"), code("B0001"),
          shows("txtname", "Both Ways One"), shows("txtAdd", "-"), code("B0098"), shows("txtname", "New Party"),
          shows("txtAdd", "Harbour road"), saved(), stored("B0098", "txtname", "New Party"),
          stored("B0001", "txtname", "Both Ways One")}},
        {"customer: the InActive option",
         accountWindow("b04frmCustomer"),
         {code("C0093"), type("txtname", "Opt New"), type("optInactive", ""), shows("optInactive", "1"), code("C0001"),
          shows("optInactive", "0"), shows("optActive", "1"), code("C0093"), shows("optInactive", "1"),
          shows("txtname", "Opt New"), saved(), stored("C0093", "optInactive", "1"), stored("C0001", "optInactive", "0")}},
        {"user: a role chosen for a new ID",
         userWindow(),
         {code("bossel"), type("cboStat", "Sale"), code("boss"), shows("cboStat", "Admin"), code("bossel"),
          shows("cboStat", "Sale"), saved(), stored("bossel", "cboStat", "Sale"), stored("boss", "cboStat", "Admin")}},
        {"sale line: a quantity typed before the code",
         memoWindow("c09frmSale", true),
         {code("0010009"), type("txtQuantity", "2"), code("00100001"), shows("txtQuantity", "1"), code("0010008"),
          shows("txtQuantity", "2")}},
    };
    for (const Case& c : cases) run(c);
}

// A key part besides the code: a return line's figures stand for the memo picked. The memo's own
// rate is proposed for each memo, and a rate typed for one memo stays that memo's.
TEST(LookupRule, AReturnLineStandsForItsMemo)
{
    for (const auto& [window, first, second] :
         {std::tuple{returnWindow("c10frmSaleReturn", ReturnKind::sale()), "S240305011", "S240305012"},
          std::tuple{returnWindow("c04frmPurReturn", ReturnKind::purchase()), "P240305011", "P240305012"}}) {
        const Case cases[] = {
            {"the memo's rate follows the memo",
             window,
             {part(second), code("00100002"), shows("txtRate", "4"), part(first), shows("txtRate", "5"), shows("txtamount", "5"),
              saved(), stored("00100002", "txtRate", "5")}},
            {"a rate typed for a memo stays that memo's",
             window,
             {part(first), code("00100002"), type("txtRate", "3"), part(second), shows("txtRate", "4"), part(first),
              shows("txtRate", "3"), saved(), stored("00100002", "txtRate", "3")}},
        };
        for (const Case& c : cases) run(c);
    }
}

// A line's amount is worked out from the quantity and rate put back, unless it was typed itself.
TEST(LookupRule, TheAmountIsWorkedOutAfterAPutBack)
{
    const Case cases[] = {
        {"sale line",
         memoWindow("c09frmSale", true),
         {code("00100001"), type("txtQuantity", "4"), type("txtRate", "0.35"), code("0010009"), shows("txtamount", ""),
          code("00100001"), shows("txtQuantity", "4"), shows("txtRate", "0.35"), shows("txtamount", "1.4"), saved(),
          stored("00100001", "txtamount", "1.4")}},
        {"sale return line",
         returnWindow("c10frmSaleReturn", ReturnKind::sale()),
         {part("S240305011"), code("00100002"), type("txtQuantity", "2"), type("txtRate", "4.5"), code("00100001"),
          shows("txtamount", "9"), code("00100002"), shows("txtamount", "9"), saved(), stored("00100002", "txtamount", "9")}},
    };
    for (const Case& c : cases) run(c);
}

// The item's unit list read again after Create Unit keeps the unit shown, the item's own or one the
// user chose, while the list offers it.
TEST(LookupRule, TheUnitListReadAgainKeepsTheUnitShown)
{
    const Case cases[] = {
        {"the item's own unit",
         itemWindow(),
         {edit("00100001"), shows("cboUnit", "pcs"), refill(), shows("cboUnit", "pcs"), saved(),
          stored("00100001", "cboUnit", "pcs")}},
        {"a unit chosen",
         itemWindow(),
         {edit("00100001"), type("cboUnit", "kg"), refill(), shows("cboUnit", "kg"), saved(),
          stored("00100001", "cboUnit", "kg")}},
    };
    for (const Case& c : cases) run(c);
}

// A line's amount past the amount limit, worked out as the figures typed for a memo come back, is
// said and left empty, and the memo picked is shown whole: its stored-return box and Edit follow it,
// never another memo's return.
TEST(LookupRule, AnAmountPastTheLimitOnAPutBackLetsTheMemoPickGoOn)
{
    Book b;
    testing_support::WindowDriver driver(*b.env);
    // A stored return of the fixture's memo S240305001, which the book's user then lists.
    b.stage(ReturnKind::sale(), QStringLiteral("A"), 1);
    b.store(ReturnKind::sale());
    b.db().exec(QStringLiteral("UPDATE %1 SET tuser = 'boss'").arg(QString::fromLatin1(ReturnKind::sale().memo.header)));
    std::unique_ptr<ui::Form> w = returnWindow("c10frmSaleReturn", ReturnKind::sale()).open(b);
    auto& r = static_cast<ReturnWindow&>(*w);
    choose(r.cboBillNo, QStringLiteral("S240305011"));
    retypeCode(r.txtCode, QStringLiteral("00100002"));
    testing_support::typeOver(r.txtRate, QStringLiteral("99999999999"));
    testing_support::typeOver(r.txtQuantity, QStringLiteral("2"));
    choose(r.cboBillNo, QStringLiteral("S240305001"));
    ASSERT_EQ(r.cboMemo->currentText(), "S240305001");
    b.messages.clear();

    choose(r.cboBillNo, QStringLiteral("S240305011"));
    EXPECT_EQ(r.txtQuantity->text(), "2");
    EXPECT_EQ(r.txtamount->text(), "");
    EXPECT_EQ(b.messages.texts(), QStringList{QString::fromLatin1(core::Money::TooLargeMessage)});
    EXPECT_EQ(r.cboMemo->count(), 0);
    EXPECT_FALSE(r.cmdEdit->isEnabled());
}

// Keys typed in the serial box that it completes from its list (SN to SN100) are what the user typed
// for the item: they come back with its code and are staged with its line.
TEST(LookupRule, ASerialCompletedFromTheListStaysTheItems)
{
    Book b;
    testing_support::WindowDriver driver(*b.env);
    b.addMemoLine(ReturnKind::purchase(), QStringLiteral("P240305011"), QStringLiteral("00100001"), 1, 5, 0,
                  QStringLiteral("SN100"));
    std::unique_ptr<ui::Form> w = memoWindow("c09frmSale", true).open(b);
    auto& sale = static_cast<c09frmSale&>(*w);
    retypeCode(sale.txtCode, QStringLiteral("00100001"));
    sale.txtdes->setFocus();
    QTest::keyClicks(sale.txtdes, "SN");
    QApplication::processEvents();  // the key's work done, as before the next key
    ASSERT_EQ(sale.txtdes->currentText(), "SN100");
    retypeCode(sale.txtCode, QStringLiteral("00100002"));
    EXPECT_EQ(sale.txtdes->currentText(), "");
    retypeCode(sale.txtCode, QStringLiteral("00100001"));
    EXPECT_EQ(sale.txtdes->currentText(), "SN100");
    sale.cmdSave->click();
    EXPECT_EQ(ui::Grid(sale.MSFlexGrid1).text(1, 7), "SN100") << b.messages.lastText().toStdString();
}

// A stored return ends its entry: what was typed for it never comes back for the next return.
TEST(LookupRule, AStoredReturnEndsItsEntry)
{
    Book b;
    testing_support::WindowDriver driver(*b.env);
    std::unique_ptr<ui::Form> w = returnWindow("c10frmSaleReturn", ReturnKind::sale()).open(b);
    auto& r = static_cast<ReturnWindow&>(*w);
    choose(r.cboBillNo, QStringLiteral("S240305011"));
    retypeCode(r.txtCode, QStringLiteral("00100002"));
    r.cmdSave->click();
    retypeCode(r.txtCode, QStringLiteral("00100001"));
    testing_support::typeOver(r.txtRate, QStringLiteral("7"));
    testing_support::typeOver(r.txtPaidAmount, QStringLiteral("0"));
    r.cmdSSAve->click();
    ASSERT_EQ(b.count(ReturnKind::sale().lines, QStringLiteral("tMemo = 'S240305011'")), 1)
        << b.messages.lastText().toStdString();

    choose(r.cboBillNo, QStringLiteral("S240305012"));
    choose(r.cboBillNo, QStringLiteral("S240305011"));
    retypeCode(r.txtCode, QStringLiteral("00100001"));
    EXPECT_EQ(r.txtRate->text(), "9");
}
