#include "ui/KeyRules.h"
#include "Fixtures.h"
#include "core/MessageService.h"
#include "ui/Form.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

using ui::KeyRules;

namespace {

struct Window {
    Window() : keys(&dialog, messages)
    {
        a = new QLineEdit(&dialog);
        amount = new QLineEdit(&dialog);
        save = new QPushButton(QStringLiteral("&Save"), &dialog);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saved; });
        keys.chain({a, amount, save});
        keys.numeric(amount, {QStringLiteral("Numeric Value Only"), 16});
        keys.adoptButtons(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }
    // The window's Cancel and Exit, named to the key rules.
    std::pair<QPushButton*, QPushButton*> addExits()
    {
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
        auto* exit = new QPushButton(QStringLiteral("E&xit"), &dialog);
        cancel->show();
        exit->show();
        keys.exits(cancel, exit);
        return {cancel, exit};
    }
    core::ScriptedMessageService messages;
    QDialog dialog;
    KeyRules keys;
    QLineEdit* a;
    QLineEdit* amount;
    QPushButton* save;
    int saved = 0;
};

}  // namespace

TEST(KeyRules, EnterMovesAlongTheChainAndClicksTheLastButton)
{
    Window w;
    w.a->setFocus();
    QTest::keyClick(w.a, Qt::Key_Return);
    EXPECT_TRUE(w.amount->hasFocus());
    QTest::keyClick(w.amount, Qt::Key_Enter);
    EXPECT_TRUE(w.save->hasFocus());
    EXPECT_EQ(w.saved, 0);
    QTest::keyClick(w.save, Qt::Key_Return);
    EXPECT_EQ(w.saved, 1);
    EXPECT_TRUE(w.dialog.isVisible());  // no default button swallowed Enter
}

TEST(KeyRules, NumericBoxRefusesOtherKeysAndDropsASecondDot)
{
    Window w;
    w.amount->setFocus();
    QTest::keyClicks(w.amount, QStringLiteral("12.5.3"));
    EXPECT_EQ(w.amount->text(), "12.53");
    EXPECT_TRUE(w.messages.shown().isEmpty());
    QTest::keyClicks(w.amount, QStringLiteral("x"));
    EXPECT_EQ(w.amount->text(), "12.53");
    ASSERT_EQ(w.messages.shown().size(), 1);
    EXPECT_EQ(w.messages.lastText(), "Numeric Value Only");
    EXPECT_EQ(w.messages.shown().last().style, 16);
    QTest::keyClick(w.amount, Qt::Key_Backspace);
    EXPECT_EQ(w.amount->text(), "12.5");
    QTest::keyClicks(w.amount, QStringLiteral("-"));
    EXPECT_EQ(w.amount->text(), "12.5");
}

TEST(KeyRules, PastedTextGoesThroughTheSameRule)
{
    Window w;
    w.amount->setFocus();
    QTest::keyClicks(w.amount, QStringLiteral("7"));
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    w.amount->paste();
    EXPECT_EQ(w.amount->text(), "7");
    EXPECT_EQ(w.messages.lastText(), "Numeric Value Only");
    w.amount->setText(QStringLiteral("40"));  // set by the window, not typed
    w.amount->paste();
    EXPECT_EQ(w.amount->text(), "40");
    QApplication::clipboard()->setText(QStringLiteral("25.5"));
    w.amount->setText(QStringLiteral("7"));
    w.amount->paste();
    EXPECT_EQ(w.amount->text(), "725.5");

    // A second "." pasted is dropped like a typed one, or refused with the box's own message.
    const int shown = w.messages.shown().size();
    w.amount->setText(QStringLiteral("7.5"));
    QApplication::clipboard()->setText(QStringLiteral("1.2"));
    w.amount->paste();
    EXPECT_EQ(w.amount->text(), "7.5");
    EXPECT_EQ(w.messages.shown().size(), shown);
    QLineEdit rate(&w.dialog);
    w.keys.numeric(&rate, {QStringLiteral("Numeric Value Only"), 64, KeyRules::SecondDot::Refuse, false,
                           QStringLiteral("Decimal point already exists")});
    rate.setText(QStringLiteral("3.1"));
    rate.setFocus();
    rate.paste();
    EXPECT_EQ(rate.text(), "3.1");
    EXPECT_EQ(w.messages.lastText(), "Decimal point already exists");
}

// No number box takes more than four decimals, typed or pasted: the key is refused with the
// box's notice, as a letter is.
TEST(KeyRules, NumericBoxRefusesAFifthDecimal)
{
    Window w;
    w.amount->setFocus();
    QTest::keyClicks(w.amount, QStringLiteral("12.3456"));
    EXPECT_TRUE(w.messages.shown().isEmpty());
    QTest::keyClicks(w.amount, QStringLiteral("7"));
    EXPECT_EQ(w.amount->text(), "12.3456");
    ASSERT_EQ(w.messages.shown().size(), 1);
    EXPECT_EQ(w.messages.lastText(), "Numeric Value Only");
    // A point typed in front of five digits.
    w.amount->setText(QStringLiteral("123456"));
    w.amount->setCursorPosition(1);
    QTest::keyClicks(w.amount, QStringLiteral("."));
    EXPECT_EQ(w.amount->text(), "123456");
    EXPECT_EQ(w.messages.shown().size(), 2);
    // Pasted.
    w.amount->clear();
    QApplication::clipboard()->setText(QStringLiteral("0.00005"));
    w.amount->paste();
    EXPECT_TRUE(w.amount->text().isEmpty());
    EXPECT_EQ(w.messages.shown().size(), 3);
}

TEST(KeyRules, NumericBoxLetsTabAndEscDoTheirWork)
{
    Window w;
    w.amount->setFocus();
    QTest::keyClick(w.amount, Qt::Key_Tab);
    EXPECT_FALSE(w.amount->hasFocus());
    w.amount->setFocus();
    QTest::keyClick(w.amount, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(w.amount->hasFocus());
    w.amount->setFocus();
    QTest::keyClick(w.amount, Qt::Key_Escape);  // the window's Exit
    EXPECT_FALSE(w.dialog.isVisible());
    EXPECT_TRUE(w.messages.shown().isEmpty());
}

// Leaving a box for another control runs its action; the focus leaving with the window (a
// message box, another window, a popup) does not.
TEST(KeyRules, OnLeaveCountsOnlyTheUserLeavingTheBox)
{
    testing_support::AppFixture f(false);
    ui::Form form(*f.env);
    auto* box = new QLineEdit(&form);
    QList<Qt::FocusReason> ran;
    form.keys().onLeave(box, [&](Qt::FocusReason r) { ran << r; });
    for (Qt::FocusReason r :
         {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, r);
        QApplication::sendEvent(box, &out);
    }
    EXPECT_EQ(ran, (QList<Qt::FocusReason>{Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}));

    // Leaving::Any counts the focus leaving with the window too; onFocus runs on every focus-in.
    auto* any = new QLineEdit(&form);
    int left = 0, focused = 0;
    form.keys().onLeave(
        any, [&] { ++left; }, ui::KeyRules::Leaving::Any);
    form.keys().onFocus(any, [&] { ++focused; });
    for (Qt::FocusReason r : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent in(QEvent::FocusIn, r);
        QApplication::sendEvent(any, &in);
        QFocusEvent out(QEvent::FocusOut, r);
        QApplication::sendEvent(any, &out);
    }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(focused, 3);
}

// A window torn down while one of its boxes has the focus: the focus leaves the box after the
// window's own destructor has run, and no action of the window may run then.
TEST(KeyRules, NoLeaveActionRunsOnceTheWindowIsBeingDestroyed)
{
    testing_support::AppFixture f(false);
    bool destroyed = false, ranAfter = false;
    struct Window : ui::Form {
        Window(ui::Env& env, bool& destroyedFlag) : ui::Form(env), destroyed(destroyedFlag) {}
        ~Window() override { destroyed = true; }
        bool& destroyed;
    };
    auto* w = new Window(*f.env, destroyed);
    auto* box = new QLineEdit(w);
    new QLineEdit(w);
    w->keys().onLeave(
        box, [&] { ranAfter = ranAfter || destroyed; }, ui::KeyRules::Leaving::Any);
    w->show();
    QApplication::setActiveWindow(w);
    box->setFocus();
    QApplication::processEvents();
    delete w;
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ranAfter);
}

// A box left for the window's Cancel or Exit by pointing at it runs no leave action. When the
// focus goes on from there to another control, the action held back runs then; back in the box itself it waits for
// the box to be left again; pressing Cancel or Exit drops it, but not a press let go off the
// button (no click): the focus going on then runs it. A window closed meanwhile (the close box)
// takes it along: shown again, it runs nothing of before.
TEST(KeyRules, ALeaveActionHeldBackForCancelOrExitRunsWhenTheFocusGoesOn)
{
    enum class Then { AnotherBox, BackInTheBox, Pressed, LetGoOff, Closed };
    struct Case {
        const char* what;
        bool viaExit;
        Then then;
        int runs;
    };
    const Case cases[] = {
        {"Cancel, then another box", false, Then::AnotherBox, 1},
        {"Exit, then another box", true, Then::AnotherBox, 1},
        {"Cancel, then the box again", false, Then::BackInTheBox, 0},
        {"Cancel pressed", false, Then::Pressed, 0},
        {"Exit pressed", true, Then::Pressed, 0},
        {"Cancel pressed and let go off it", false, Then::LetGoOff, 1},
        {"Exit pressed and let go off it", true, Then::LetGoOff, 1},
        {"Exit, then the window closed and shown again", true, Then::Closed, 0},
    };
    testing_support::AppFixture f(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        auto [cancel, exit] = w.addExits();
        int runs = 0;
        w.keys.onLeave(w.a, [&] { ++runs; });
        w.a->setFocus(Qt::OtherFocusReason);
        QPushButton* via = c.viaExit ? exit : cancel;
        via->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(runs, 0);
        if (c.then == Then::Pressed) QTest::mouseClick(via, Qt::LeftButton);
        if (c.then == Then::LetGoOff) {
            QTest::mousePress(via, Qt::LeftButton);
            QTest::mouseRelease(via, Qt::LeftButton, {}, QPoint(via->width() + 20, via->height() / 2));
            EXPECT_TRUE(w.dialog.isVisible());
        }
        if (c.then == Then::Closed) {
            w.dialog.close();
            w.dialog.show();
            QApplication::setActiveWindow(&w.dialog);
        }
        if (c.then == Then::BackInTheBox) w.a->setFocus(Qt::BacktabFocusReason);
        else w.amount->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(runs, c.runs);
        // A move on afterwards is the box's own leaving again, or nothing.
        w.save->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(runs, c.then == Then::BackInTheBox ? 1 : c.runs);
    }
}

// Only pointing at Cancel or Exit holds a leave action back: Tab, Backtab and the window's own
// moves onto them leave the box as any other move does, so that a step that enables the next box
// (and moves the focus there) runs.
TEST(KeyRules, TabOntoCancelOrExitRunsTheLeaveActionAtOnce)
{
    testing_support::AppFixture f(false);
    for (const Qt::FocusReason reason :
         {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason, Qt::MouseFocusReason, Qt::ShortcutFocusReason}) {
        SCOPED_TRACE(reason);
        for (const bool viaExit : {false, true}) {
            Window w;
            auto [cancel, exit] = w.addExits();
            w.amount->setEnabled(false);
            w.keys.onLeave(w.a, [&] {
                w.amount->setEnabled(true);
                w.amount->setFocus(Qt::OtherFocusReason);
            });
            w.a->setFocus(Qt::OtherFocusReason);
            (viaExit ? exit : cancel)->setFocus(reason);
            const bool pointed = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
            EXPECT_EQ(w.amount->isEnabled(), !pointed);
            EXPECT_EQ(w.amount->hasFocus(), !pointed);
        }
    }
}
