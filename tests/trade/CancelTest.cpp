#include "ReturnFixture.h"
#include "WindowDriver.h"
#include "trade/MemoWindow.h"
#include "trade/ReturnWindow.h"
#include "trade/Windows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace trade;
using trade_test::ReturnFixture;

namespace {

// Cancel clears what the window holds without checking it: a line whose amount was refused as
// beyond the limit is not refused again while its boxes are cleared, whichever box is cleared
// first, and a box left for Cancel is not checked.
struct CancelFixture : ReturnFixture {
    CancelFixture() { state->UserRole = QStringLiteral("Admin"); }

    // The window of the class name, shown and active, with a line entered: a memo being billed,
    // or a stored return of the fixture's memo opened for editing and a line of its memo picked.
    std::unique_ptr<ui::Form> withLineEntry(const char* windowName)
    {
        registerWindows(*env);
        std::unique_ptr<ui::Form> w(
            qobject_cast<ui::Form*>(env->windows().create(QString::fromLatin1(windowName), *env, nullptr)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w.get());
        if (auto* memo = qobject_cast<MemoWindow*>(w.get())) {
            memo->cmdAdd->click();
            memo->txtCode->setText(QStringLiteral("A"));
        } else if (auto* ret = qobject_cast<ReturnWindow*>(w.get())) {
            const ReturnKind& kind = ret->kind();
            stage(kind, "B", 1);
            store(kind);
            ret->DTPicker2->setDate(QDate(2024, 3, 5));
            ret->memoPicked();
            messages.queueAnswer(core::Answer::Yes);
            ret->cmdEdit->click();
            EXPECT_TRUE(ret->ReturnEditMode);
            ret->memoLineClicked(0);
        }
        EXPECT_TRUE(box(*w, "cmdCancel")->isEnabled());
        EXPECT_FALSE(edit(*w, "txtCode")->text().isEmpty());
        return w;
    }
    static QWidget* box(const ui::Form& w, const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); }
    static QLineEdit* edit(const ui::Form& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

const char* const LineWindows[] = {"c09frmSale", "c03frmPurchase", "c10frmSaleReturn", "c04frmPurReturn"};

TEST(CancelClears, ALineRefusedAsTooLargeIsNotRefusedAgainAndEveryBoxIsCleared)
{
    // Quantity and rate: the second one typed makes the amount too large; either may be the box
    // Cancel clears first.
    const std::pair<const char*, const char*> lines[] = {{"0.5", "999999999999"}, {"999999999999", "0.5"}};
    for (const char* name : LineWindows) {
        for (const auto& [quantity, rate] : lines) {
            SCOPED_TRACE(std::string(name) + " " + quantity + " x " + rate);
            CancelFixture f;
            auto w = f.withLineEntry(name);
            QLineEdit* small = CancelFixture::edit(*w, std::string_view(quantity) == "0.5" ? "txtQuantity" : "txtRate");
            QLineEdit* large = CancelFixture::edit(*w, small->objectName() == "txtRate" ? "txtQuantity" : "txtRate");
            small->setText(QStringLiteral("0.5"));
            f.messages.clear();
            large->clear();
            testing_support::typeInto(large, QStringLiteral("999999999999"));
            ASSERT_EQ(f.messages.texts(), QStringList{"The amount is too large."});
            // The amount box shows no figure of the boxes as they were before.
            EXPECT_EQ(CancelFixture::edit(*w, "txtamount")->text(), "");

            QTest::mouseClick(CancelFixture::box(*w, "cmdCancel"), Qt::LeftButton);
            EXPECT_EQ(f.messages.texts(), QStringList{"The amount is too large."});
            for (const char* cleared : {"txtCode", "txtQuantity", "txtRate", "txtamount"})
                EXPECT_EQ(CancelFixture::edit(*w, cleared)->text(), "") << cleared;
            EXPECT_FALSE(CancelFixture::box(*w, "cmdCancel")->isEnabled());
            EXPECT_FALSE(CancelFixture::box(*w, "cmdSSAve")->isEnabled());
        }
    }
}

// With nothing to lose (a memo's line typed but not added, a stored return opened for editing and
// left as it was) Cancel ends the entry or edit without a word. A return's rate box left empty is
// refused when the user leaves it for another box, and not when they leave it for Cancel.
TEST(CancelClears, WithNothingToLoseCancelAsksNothingAndABoxLeftForItIsNotChecked)
{
    for (const char* name : LineWindows) {
        SCOPED_TRACE(name);
        CancelFixture f;
        auto w = f.withLineEntry(name);
        auto* ret = qobject_cast<ReturnWindow*>(w.get());
        if (ret) {
            ret->txtRate->clear();
            ret->txtRate->setFocus();
            f.messages.clear();
            QTest::mouseClick(ret->txtQuantity, Qt::LeftButton);
            EXPECT_EQ(f.messages.texts(), QStringList{"You have to enter Rate Amount"});
            EXPECT_EQ(testing_support::focused(), ret->txtRate);
        }

        f.messages.clear();
        QTest::mouseClick(CancelFixture::box(*w, "cmdCancel"), Qt::LeftButton);
        EXPECT_EQ(f.messages.texts(), QStringList());
        EXPECT_EQ(CancelFixture::edit(*w, "txtCode")->text(), "");
        EXPECT_FALSE(CancelFixture::box(*w, "cmdCancel")->isEnabled());
        EXPECT_FALSE(ret && ret->ReturnEditMode);
    }
}

// Enter on an empty Received (Paid) leads to Cancel; a second Enter asks before the memo's lines
// go, and Enter's answer, No, keeps every line staged and shown, with the memo still open. Yes
// drops them.
TEST(CancelAsks, TwoEntersFromAnEmptyReceivedAskAndNoKeepsEveryLine)
{
    for (const char* name : {"c09frmSale", "c03frmPurchase"}) {
        SCOPED_TRACE(name);
        CancelFixture f;
        auto w = f.withLineEntry(name);
        auto* memo = qobject_cast<MemoWindow*>(w.get());
        const char* staging = memo->traits().kind.staging;
        memo->txtQuantity->setText(QStringLiteral("2"));
        memo->cmdSave->click();
        memo->txtCode->setText(QStringLiteral("B"));
        memo->cmdSave->click();
        ASSERT_EQ(memo->MSFlexGrid1->rowCount(), 2) << f.messages.lastText().toStdString();
        const QStringList lines = f.rows(staging);
        ASSERT_TRUE(memo->txtPaidAmount->text().isEmpty());

        f.messages.clear();
        testing_support::pressEnter(memo->txtPaidAmount);
        ASSERT_EQ(testing_support::focused(), memo->cmdCancel);
        f.messages.queueAnswer(core::Answer::No);
        testing_support::pressEnter(memo->cmdCancel);
        ASSERT_EQ(f.messages.shown().size(), 1);
        EXPECT_EQ(f.messages.shown()[0].text, "Drop the 2 lines of the new memo and cancel?");
        EXPECT_EQ(f.messages.shown()[0].style, core::Style::Question | core::Style::SecondDefault);
        EXPECT_EQ(f.rows(staging), lines);
        EXPECT_EQ(memo->MSFlexGrid1->rowCount(), 2);
        EXPECT_EQ(memo->lblTotalSell->text(), memo->traits().kind.sellsPieces ? "320" : "130");
        EXPECT_TRUE(memo->txtCode->isEnabled() && memo->cmdCancel->isEnabled());
        EXPECT_FALSE(memo->cmdExit->isEnabled());
        EXPECT_EQ(testing_support::focused(), memo->cmdCancel);

        f.messages.queueAnswer(core::Answer::Yes);
        testing_support::pressEnter(memo->cmdCancel);
        EXPECT_EQ(f.rows(staging), QStringList());
        EXPECT_EQ(memo->MSFlexGrid1->rowCount(), 0);
        EXPECT_FALSE(memo->cmdCancel->isEnabled());
        EXPECT_TRUE(memo->cmdExit->isEnabled());
        EXPECT_EQ(f.messages.unexpectedQuestions(), 0);
    }
}

}  // namespace
