// The data-transfer window: its buttons, the source opened at load and closed with the window,
// one copy per button and opening, and the notices of a source or a copy that fails.
#include "TransferFixture.h"

#include "WindowDriver.h"
#include "core/AppState.h"
#include "transfer/FromToWindow.h"
#include "ui/WorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

using transfer::b08FromTo;

class FromToWindowTest : public TransferFixture {
protected:
    // Each call builds a new window on the open company; building it opens the source, so any
    // source notice is already shown when this returns.
    std::unique_ptr<b08FromTo> openWindow() { return std::make_unique<b08FromTo>(*app.env); }
    // rows() gives text, so the count is compared as a string such as "1".
    QString journalCount() { return rows(target(), "SELECT COUNT(*) FROM JournalMisc"); }
    // Counts the enabled buttons: 14 after a good load, 0 when the source is refused, and one
    // fewer for each button whose copy succeeded.
    static int enabledButtons(const b08FromTo& w)
    {
        int n = 0;
        for (QPushButton* b : w.commandButtons) n += b->isEnabled() ? 1 : 0;
        return n;
    }
};

TEST_F(FromToWindowTest, EachButtonCopiesItsTableOncePerOpening)
{
    // One journal row in the source, so the Transaction button (13) has exactly one row to write.
    sourceExec(
        {"INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', '006-001', 'C-0001', 'JV1', 5)"});
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("From - To"));
    EXPECT_EQ(w->Label23->text(), QStringLiteral("From - To"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("REPORT"));
    const char* captions[] = {"Company Info",  "Chart Of Account",  "Item Cetagory",    "Item List", "Purchase List",
                              "Purchase Mst",  "Purchase Ret List", "Purchase Ret Mst", "Sale List", "Sale Mst",
                              "Sale Ret List", "Sale Ret Mst",      "Transaction",      "Pwd"};
    // Buttons are numbered from 1, so button n is named Command<n> and shows captions[n - 1].
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(w->button(n)->objectName(), QStringLiteral("Command%1").arg(n));
        EXPECT_EQ(w->button(n)->text(), QString::fromLatin1(captions[n - 1]));
    }
    EXPECT_EQ(w->BtnQuit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(enabledButtons(*w), 14);
    ASSERT_TRUE(w->sourceDb());
    // The weak pointer watches the connection without holding it. The assert above makes sure it
    // watches a real one; with a null pointer, expired() would pass trivially.
    const std::weak_ptr<db::Connection> source = w->sourceDb();

    w->button(13)->click();
    w->button(1)->click();  // an empty source table: nothing written, the button done all the same
    EXPECT_EQ(journalCount(), "1");
    EXPECT_FALSE(w->button(13)->isEnabled());
    EXPECT_FALSE(w->button(1)->isEnabled());
    // 14 buttons minus the two just clicked leaves 12.
    EXPECT_EQ(enabledButtons(*w), 12);
    EXPECT_TRUE(app.messages.shown().isEmpty());

    w->BtnQuit->click();
    EXPECT_TRUE(source.expired());  // Exit released the source file
    // The new window opens the source again and enables all 14 buttons. The row copied before is
    // already in the target, so a second click adds nothing and the count stays 1.
    w = openWindow();
    EXPECT_EQ(enabledButtons(*w), 14);
    w->button(13)->click();
    EXPECT_EQ(journalCount(), "1");
    EXPECT_TRUE(app.messages.shown().isEmpty());
}

TEST_F(FromToWindowTest, ASourceThatCannotBeOpenedDisablesTheButtonsWithOneNotice)
{
    // Removing the source before the window is built makes the load fail and show its single
    // notice.
    QFile::remove(sourcePath);
    auto w = openWindow();
    ASSERT_EQ(app.messages.shown().size(), 1);
    EXPECT_TRUE(app.messages.lastText().contains(QStringLiteral("Could not find file"))) << app.messages.lastText().toStdString();
    EXPECT_EQ(enabledButtons(*w), 0);
    EXPECT_TRUE(w->BtnQuit->isEnabled());
    // runCommand() bypasses the disabled button. It must write nothing and must not add a second
    // notice.
    w->runCommand(13);
    EXPECT_EQ(journalCount(), "0");
    EXPECT_EQ(app.messages.shown().size(), 1);
    // The failed open must not leave an empty file in place of the missing source.
    EXPECT_FALSE(QFile::exists(sourcePath));
}

TEST_F(FromToWindowTest, AFailedCopyShowsOneNoticeAndKeepsItsButton)
{
    // JV2 has text in Amount. The whole command is refused, so JV1 is not written either and the
    // count stays "0".
    sourceExec(
        {"INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', '006-001', 'C-0001', 'JV1', 5)",
         "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) VALUES ('240101', '006-001', 'C-0001', 'JV2', 'n/a')"});
    auto w = openWindow();
    w->button(13)->click();
    ASSERT_EQ(app.messages.shown().size(), 1);
    EXPECT_EQ(app.messages.lastText(),
              QStringLiteral("Nothing was copied to JournalMisc. Row \"JV2\", column Amount: \"n/a\" is not a number."));
    // A failed copy leaves its button enabled so the user can try again.
    EXPECT_TRUE(w->button(13)->isEnabled());
    EXPECT_EQ(journalCount(), "0");
}

// Source files that are not what they claim: each is refused when the window opens, with its
// notice, so no copy can start (a view over an endless query never returned).
struct HostileSource {
    // The name is used only in the trace; spoil changes a freshly reset source; notice is a part
    // of the single message expected at load.
    const char* name;
    void (*spoil)(TransferFixture&);
    const char* notice;
};

// The recursive query has no end, so reading this view's rows would never finish. The refusal must
// come from the schema alone, before any row is read.
const char* const EndlessJournal =
    "CREATE VIEW JournalMisc AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
    "SELECT '240101' AS TrnDate, 'A' AS TrnAccount, 'B' AS CtrlAccount, '' AS tProID, 'JV' || i AS VoucherNo, "
    "'-' AS Payee, '-' AS ChequeNo, '-' AS TrnDesc, 1 AS Amount, 0 AS PostFlag, 0 AS vouflag, 0 AS nBankPost, "
    "'' AS cRefNo, '' AS \"User\" FROM n";

// Swaps the Amount column definition in a CREATE TABLE text for the given one. If the pattern does
// not match the schema's text, the SQL comes back unchanged and the case spoils nothing.
QString withAmount(const QString& sql, const QString& column)
{
    return QString(sql).replace(QRegularExpression(QStringLiteral("Amount\\s+NUMERIC\\(19,4\\) NOT NULL DEFAULT 0")), column);
}

const HostileSource HostileSources[] = {
    {"the journal a view over an endless query",
     [](TransferFixture& f) {
         f.sourceExec({"DROP TABLE JournalMisc", EndlessJournal});
     },
     "JournalMisc is a view, not a table."},
    {"the meta table a view over an endless query",
     [](TransferFixture& f) {
         // A meta table with endless rows must be refused without being read through.
         f.sourceExec({"DROP TABLE meta", "CREATE VIEW meta AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                          "SELECT 'k' || i AS \"key\", 'v' AS \"value\" FROM n"});
     },
     "is not a company file."},
    {"a trigger",
     [](TransferFixture& f) {
         // On insert, the trigger would empty tblPassword; the source is refused for holding any
         // trigger at all.
         f.sourceExec({"CREATE TRIGGER tr_wipe AFTER INSERT ON JournalMisc BEGIN DELETE FROM tblPassword; END"});
     },
     "it holds the trigger tr_wipe, which is none of a company file's."},
    {"a column the company's table has not",
     [](TransferFixture& f) { f.sourceExec({"ALTER TABLE JournalMisc ADD COLUMN Extra TEXT"}); },
     "the table JournalMisc has a column Extra that the company's table has not."},
    {"a column missing",
     [](TransferFixture& f) {
         f.remakeSourceTable(QStringLiteral("JournalMisc"),
                             [](QString sql) { return sql.remove(QRegularExpression(QStringLiteral("\\n\\s*Payee [^\\n]*"))); });
     },
     "the table JournalMisc has no column Payee."},
    {"a column of another type",
     [](TransferFixture& f) {
         f.remakeSourceTable(QStringLiteral("JournalMisc"),
                             [](const QString& sql) { return withAmount(sql, QStringLiteral("Amount TEXT")); });
     },
     "the column Amount of JournalMisc is TEXT, not NUMERIC(19,4)."},
    {"a computed column",
     [](TransferFixture& f) {
         f.remakeSourceTable(QStringLiteral("JournalMisc"), [](const QString& sql) {
             // A generated Amount column; the notice names it as computed.
             return withAmount(sql, QStringLiteral("Amount NUMERIC(19,4) GENERATED ALWAYS AS (length(zeroblob(1000000)))"));
         });
     },
     "the column Amount of JournalMisc is computed."},
    {"a virtual table",
     [](TransferFixture& f) {
         // An fts4 table under a real table's name.
         f.sourceExec({"DROP TABLE tblPassword", "CREATE VIRTUAL TABLE tblPassword USING fts4(tName, tpass, tStat)"});
     },
     "tblPassword is a virtual table, not a table."},
};

// A file of an older version is read through an upgraded copy of it: what it holds is refused
// all the same, and the copy leaves nothing behind.
TEST_F(FromToWindowTest, AHostileSourceIsRefusedAtLoadAndNothingIsWritten)
{
    // The upgraded copy of an older source lives in this folder; it must be empty after each
    // window closes.
    const TemporaryFolderHere temp(app.dir.path());
    // The previous version runs each case again through the upgrade, so a spoil must be refused
    // there too.
    for (const int version : {db::Schema::CurrentVersion, db::Schema::CurrentVersion - 1}) {
        for (const HostileSource& h : HostileSources) {
            SCOPED_TRACE(QStringLiteral("%1, version %2").arg(QLatin1String(h.name)).arg(version).toStdString());
            // Each case starts from fresh files, so spoils do not pile up.
            resetFiles();
            if (version != db::Schema::CurrentVersion) makeOlderSource(version);
            // A user row gives command 14 something to write, so unchanged table counts show the
            // refusal wrote nothing.
            sourceExec({"INSERT INTO tblPassword (tName, tpass, tStat) VALUES ('Ayla', '', 'Sale')"});
            h.spoil(*this);
            const QString before = tableCounts();
            // Clears earlier notices so the assert below counts only the one from this load.
            app.messages.clear();
            auto w = openWindow();
            ASSERT_EQ(app.messages.shown().size(), 1);
            EXPECT_TRUE(app.messages.lastText().contains(QString::fromLatin1(h.notice))) << app.messages.lastText().toStdString();
            EXPECT_EQ(enabledButtons(*w), 0);
            EXPECT_FALSE(w->sourceDb());
            // Both commands run directly past the disabled buttons; neither may write or add a
            // notice.
            w->runCommand(13);
            w->runCommand(14);
            EXPECT_EQ(tableCounts(), before);
            EXPECT_EQ(app.messages.shown().size(), 1);
            EXPECT_EQ(temp.entries(), QStringList());
        }
    }
}

// A copy that runs long shows its progress in a window of its own (here at once, in place of
// after a second): the rows counted against the source's, and the window gone when done.
TEST_F(FromToWindowTest, ALongCopyShowsItsProgressAndFinishes)
{
    // 3000 rows give the progress bar a known total to compare against.
    sourceJournalRows(3000);
    testing_support::WindowDriver driver(*app.env);
    QString label;
    int rowsShown = 0;
    // The driver calls this when the progress window appears. It records the label and the largest
    // maximum the bar reaches, which should be the source's row count.
    driver.drive<QProgressDialog>(QString::fromLatin1(ui::WorkProgress::WindowName), [&](QProgressDialog& d) {
        label = d.labelText();
        QObject::connect(d.findChild<QProgressBar*>(), &QProgressBar::valueChanged, &d,
                         [&, bar = d.findChild<QProgressBar*>()] { rowsShown = std::max(rowsShown, bar->maximum()); });
    });
    auto w = openWindow();
    // With no delay, the progress window appears at once instead of after a second.
    w->setProgressDelay(0);
    w->button(13)->click();
    EXPECT_EQ(driver.shown, QStringList{QString::fromLatin1(ui::WorkProgress::WindowName)});
    EXPECT_EQ(label, QStringLiteral("Transaction: checking the source..."));
    EXPECT_EQ(rowsShown, 3000);
    EXPECT_TRUE(driver.leftOpen.isEmpty());
    EXPECT_EQ(journalCount(), "3000");
    EXPECT_FALSE(w->button(13)->isEnabled());
    EXPECT_TRUE(app.messages.shown().isEmpty());
    // Checks the top-level widgets directly, so a hidden dialog that was not destroyed is caught
    // as well.
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QProgressDialog*>(top)) << "left behind";
}

struct CancelCase {
    const char* name;
    // Decides when the cancel fires: as the bar's total is set during copying, or as soon as the
    // window shows while the source is still being checked.
    bool whileCopying;  // as the rows start, the indexes set aside; else while the source is checked
    void (*cancel)(QProgressDialog&);
};

const CancelCase Cancels[] = {
    {"Cancel while checking", false,
     [](QProgressDialog& d) {
         // Clicks every button in the dialog, Cancel among them.
         for (QPushButton* b : d.findChildren<QPushButton*>()) b->click();
     }},
    {"Esc while copying", true, [](QProgressDialog& d) { testing_support::pressEsc(&d); }},
    {"the close box while copying", true, [](QProgressDialog& d) { d.close(); }},
};

TEST_F(FromToWindowTest, CancellingTheProgressWritesNothingAndKeepsTheButton)
{
    for (const CancelCase& c : Cancels) {
        SCOPED_TRACE(c.name);
        resetFiles();
        sourceJournalRows(3000);
        // The indexes are set aside during the copy; after a cancel they must match this snapshot.
        const QString indexesBefore = indexes();
        testing_support::WindowDriver driver(*app.env);
        driver.drive<QProgressDialog>(QString::fromLatin1(ui::WorkProgress::WindowName), [&c](QProgressDialog& d) {
            // Cancels the moment the dialog appears, while the label still reads "checking the
            // source".
            if (!c.whileCopying) return c.cancel(d);
            auto* bar = d.findChild<QProgressBar*>();
            QObject::connect(bar, &QProgressBar::valueChanged, &d, [&c, &d, bar] {
                // The bar's maximum reaches 3000 only once copying has started. isVisible() keeps
                // the cancel from firing again after the dialog has closed.
                if (bar->maximum() == 3000 && d.isVisible()) c.cancel(d);
            });
        });
        app.messages.clear();
        auto w = openWindow();
        w->setProgressDelay(0);
        w->button(13)->click();
        EXPECT_EQ(driver.shown.size(), 1);
        EXPECT_EQ(journalCount(), "0");
        EXPECT_EQ(indexes(), indexesBefore);
        EXPECT_TRUE(w->button(13)->isEnabled());
        EXPECT_TRUE(app.messages.shown().isEmpty());
        // The file is free again: the copy runs whole when asked once more.
        w->setProgressDelay(1000000);
        w->button(13)->click();
        EXPECT_EQ(journalCount(), "3000");
    }
}

}  // namespace
