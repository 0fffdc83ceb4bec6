#include "ui/Form.h"
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "WindowDriver.h"
#include "db/Connection.h"
#include "ui/Chrome.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A refusal of a rule is the rule's own text as a refusal; a failing database or any other
// fault is the error notice; a rule that runs through shows nothing.
TEST(FormRefused, RefusalVersusErrorNotice)
{
    struct Case {
        const char* name;
        std::function<void()> rule;
        bool refused;
        int style;
        QString text;
    };
    const QList<Case> cases = {
        {"runs through", [] {}, false, -1, {}},
        {"rule refuses", [] { throw core::Error(QStringLiteral("Code taken")); }, true, core::Style::Refusal, "Code taken"},
        {"database fails", [] { throw db::DbError(QStringLiteral("disk I/O error")); }, true, core::Style::Notice,
         "disk I/O error"},
        {"other fault", [] { throw std::runtime_error("bad_alloc"); }, true, core::Style::Notice, "bad_alloc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::AppFixture f(false);
        ui::Form form(*f.env);
        EXPECT_EQ(form.refused(c.rule), c.refused);
        if (c.style < 0) {
            EXPECT_TRUE(f.messages.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.shown()[0].style, c.style);
        EXPECT_TRUE(f.messages.shown()[0].text.contains(c.text)) << f.messages.shown()[0].text.toStdString();
    }
}

// Leaving a box for another control runs its action; the focus leaving with the window (a
// message box, another window, a popup) does not.
TEST(KeyRulesOnLeave, OnlyTheUserLeavingTheBoxCounts)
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

// One theme pass colours every piece the window handed to its chrome and shows the company name.
TEST(Chrome, ThemePassColoursThePiecesAndNamesTheCompany)
{
    testing_support::AppFixture f;
    testing_support::CompanyBuilder(f.db()).named(QStringLiteral("O'Brien & Sons"));
    ui::Form form(*f.env);
    ui::Chrome chrome(&form);
    QLabel* band = chrome.band(8);
    QLabel* title = chrome.title("Label23", QStringLiteral("Stock && Sales"), 6);
    QLabel* company = chrome.companyLabel();
    QFrame* shape = chrome.shape("Shape1");
    auto* plain = new QLabel(&form);
    chrome.apply(form);

    const QColor theme = ui::themeColor(*f.state);
    EXPECT_EQ(band->objectName(), "Label26");
    EXPECT_EQ(band->palette().color(QPalette::Window), theme);
    EXPECT_TRUE(band->autoFillBackground());
    EXPECT_EQ(shape->palette().color(QPalette::Window), theme);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), theme);
    EXPECT_EQ(title->text(), "Stock & Sales");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pointSize(), form.font().pointSize() + 6);
    EXPECT_EQ(company->objectName(), "lblComName");
    EXPECT_EQ(company->text(), "O'Brien & Sons");
    EXPECT_NE(plain->palette().color(QPalette::WindowText), theme);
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

}  // namespace
