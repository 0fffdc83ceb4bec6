// The data-transfer window: its buttons, the source opened at load and closed with the window,
// one copy per button and opening, and the notices of a source or a copy that fails.
#include "TransferFixture.h"

#include "core/AppState.h"
#include "transfer/FromToWindow.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

using transfer::b08FromTo;

class FromToWindowTest : public TransferFixture {
protected:
    std::unique_ptr<b08FromTo> openWindow() { return std::make_unique<b08FromTo>(*app.env); }
    QString journalCount() { return rows(target(), "SELECT COUNT(*) FROM JournalMisc"); }
    static int enabledButtons(const b08FromTo& w)
    {
        int n = 0;
        for (QPushButton* b : w.commandButtons) n += b->isEnabled() ? 1 : 0;
        return n;
    }
};

TEST_F(FromToWindowTest, EachButtonCopiesItsTableOncePerOpening)
{
    sourceExec(
        {"INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', 'A', 'B', 'JV1', 5)"});
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("From - To"));
    EXPECT_EQ(w->Label23->text(), QStringLiteral("From - To"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("REPORT"));
    const char* captions[] = {"Company Info",  "Chart Of Account",  "Item Cetagory",    "Item List", "Purchase List",
                              "Purchase Mst",  "Purchase Ret List", "Purchase Ret Mst", "Sale List", "Sale Mst",
                              "Sale Ret List", "Sale Ret Mst",      "Transaction",      "Pwd"};
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(w->button(n)->objectName(), QStringLiteral("Command%1").arg(n));
        EXPECT_EQ(w->button(n)->text(), QString::fromLatin1(captions[n - 1]));
    }
    EXPECT_EQ(w->BtnQuit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(enabledButtons(*w), 14);
    ASSERT_TRUE(w->sourceDb());
    const std::weak_ptr<db::Connection> source = w->sourceDb();

    w->button(13)->click();
    w->button(1)->click();  // an empty source table: nothing written, the button done all the same
    EXPECT_EQ(journalCount(), "1");
    EXPECT_FALSE(w->button(13)->isEnabled());
    EXPECT_FALSE(w->button(1)->isEnabled());
    EXPECT_EQ(enabledButtons(*w), 12);
    EXPECT_TRUE(app.messages.shown().isEmpty());

    w->BtnQuit->click();
    EXPECT_TRUE(source.expired());  // Exit released the source file
    w = openWindow();
    EXPECT_EQ(enabledButtons(*w), 14);
    w->button(13)->click();
    EXPECT_EQ(journalCount(), "1");
    EXPECT_TRUE(app.messages.shown().isEmpty());
}

TEST_F(FromToWindowTest, ASourceThatCannotBeOpenedDisablesTheButtonsWithOneNotice)
{
    QFile::remove(sourcePath);
    auto w = openWindow();
    ASSERT_EQ(app.messages.shown().size(), 1);
    EXPECT_TRUE(app.messages.lastText().contains(QStringLiteral("Could not find file"))) << app.messages.lastText().toStdString();
    EXPECT_EQ(enabledButtons(*w), 0);
    EXPECT_TRUE(w->BtnQuit->isEnabled());
    w->runCommand(13);
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(app.messages.shown().size(), 1);
    EXPECT_FALSE(QFile::exists(sourcePath));
}

TEST_F(FromToWindowTest, AFailedCopyShowsOneNoticeAndKeepsItsButton)
{
    sourceExec(
        {"INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', 'A', 'B', 'JV1', 5)",
         "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', 'A', 'B', 'JV2', 'n/a')"});
    auto w = openWindow();
    w->button(13)->click();
    ASSERT_EQ(app.messages.shown().size(), 1);
    EXPECT_EQ(app.messages.lastText(),
              QStringLiteral("Nothing was copied to JournalMisc. Row \"JV2\", column Amount: \"n/a\" is not a number."));
    EXPECT_TRUE(w->button(13)->isEnabled());
    EXPECT_EQ(journalCount(), "0");
}

}  // namespace
