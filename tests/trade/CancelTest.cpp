#include "ReturnFixture.h"
#include "WindowDriver.h"
#include "trade/MemoWindow.h"
#include "trade/ReturnWindow.h"
#include "trade/Windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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

// A return's rate box left empty is refused when the user leaves it for another box, and not when
// they leave it for Cancel, which ends the edit without a word.
TEST(CancelClears, ABoxLeftForCancelIsNotChecked)
{
    for (const char* name : {"c10frmSaleReturn", "c04frmPurReturn"}) {
        SCOPED_TRACE(name);
        CancelFixture f;
        auto w = f.withLineEntry(name);
        auto* ret = qobject_cast<ReturnWindow*>(w.get());
        ret->txtRate->clear();
        ret->txtRate->setFocus();
        f.messages.clear();
        QTest::mouseClick(ret->txtQuantity, Qt::LeftButton);
        EXPECT_EQ(f.messages.texts(), QStringList{"You have to enter Rate Amount"});
        EXPECT_EQ(testing_support::focused(), ret->txtRate);

        f.messages.clear();
        QTest::mouseClick(ret->cmdCancel, Qt::LeftButton);
        EXPECT_EQ(f.messages.texts(), QStringList());
        EXPECT_FALSE(ret->ReturnEditMode);
        EXPECT_EQ(ret->txtCode->text(), "");
    }
}

}  // namespace
