// The company details window: what Save stores, the single row, the VAT box, Exit's caption.
#include "Fixtures.h"
#include "WindowDriver.h"

#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "shell/CompanyDetailsWindow.h"
#include "shell/CompanySettings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using shell::CompanySettings;
using testing_support::AppFixture;

// The VAT box holds a percentage: digits and one "." only. Anything else is refused with the box's
// notice, never read as the number it begins with ("" is none: 0).
TEST(CompanyDetails, VatIsThePercentageTheBoxHoldsOrRefused)
{
    const QList<QPair<QString, QString>> cases = {
        {"", "0"},  {"1.", "1"},  {".5", "0.5"}, {"15", "15"},     {"17.5", "17.5"},     {"-", ""},   {".", ""},
        {"..", ""}, {"x1", ""},   {"-5", ""},    {"1-", ""},       {"1,5", ""},          {"1e2", ""}, {"+5", ""},
        {" 5", ""}, {"0x10", ""}, {"５", ""},    {"12.34567", ""}, {"100000000000", ""},
    };
    for (const auto& [text, stored] : cases) {
        SCOPED_TRACE(text.toStdString());
        try {
            EXPECT_EQ(CompanySettings::vatFromText(text).toPlainString(), stored);
        } catch (const core::Error& e) {
            EXPECT_TRUE(stored.isEmpty()) << "refused: " << e.text().toStdString();
            EXPECT_EQ(e.text(), text == u"100000000000" ? QString::fromLatin1(core::Money::TooLargeMessage)
                                                        : QStringLiteral("Numeric Data Required"));
        }
    }
}

shell::CompanyRow namedRow(const QString& name, const QString& codeAcc = "Auto")
{
    shell::CompanyRow r;
    r.tName = name;
    r.Address1 = "-";
    r.CodeACC = codeAcc;
    return r;
}

struct CompanyWindow : ::testing::Test {
    AppFixture fx;
    int rows() { return fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::tables::ComInfo)).toInt(); }
};

TEST_F(CompanyWindow, FirstSaveStoresDashesAndHandsOver)
{
    shell::b00frmInformation w(*fx.env);
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_EQ(w.cboCust->currentText(), "Auto");
    w.txtname->setText("Acme");
    w.txtadd1->setText("  ");  // blanks are kept as typed
    w.cmdSave->click();

    EXPECT_EQ(w.result(), QDialog::Accepted);  // closed by the hand-over
    EXPECT_TRUE(fx.state->FirstRunAdminPreselect);
    const auto row = CompanySettings(fx.db()).load();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tName, "Acme");
    EXPECT_EQ(row->Address1, "  ");
    for (const QString& t : {row->Address2, row->tcomm, row->tref, row->tTel, row->tFax, row->tEmail, row->tVatReg, row->tPOSft})
        EXPECT_EQ(t, "-");
    EXPECT_TRUE(row->nVat.isZero());
    EXPECT_EQ(row->nFys, 0);
    EXPECT_EQ(row->CodeITEM, "Auto");
    EXPECT_EQ(row->CodeACC, "Auto");
}

TEST_F(CompanyWindow, LaterSavesUpdateTheOneRowAndExitWritesTheCaption)
{
    CompanySettings(fx.db()).save(namedRow("Acme", "Manual"));
    QWidget main;
    fx.state->OpenCompanyName = "Acme";
    fx.state->CurrentUser = "boss";
    main.setWindowTitle("KorvanaPrime for Acme [   " + fx.state->CompanyDbPath + "  ]. user: boss");
    fx.env->setMainWindow(&main);

    shell::b00frmInformation w(*fx.env);
    w.show();
    EXPECT_EQ(w.txtadd1->text(), "-");
    EXPECT_EQ(w.cboCust->currentText(), "Manual");
    w.txtname->setText("Acme Ltd");
    w.txtVat->setText(".5");
    w.cmdSave->click();
    w.cmdSave->click();
    EXPECT_TRUE(w.isVisible());  // an update keeps the window open
    EXPECT_FALSE(fx.state->FirstRunAdminPreselect);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(CompanySettings(fx.db()).load()->nVat.toPlainString(), "0.5");
    EXPECT_EQ(CompanySettings(fx.db()).load()->CodeACC, "Manual");
    EXPECT_TRUE(fx.messages.texts().isEmpty());

    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(fx.state->OpenCompanyName, "Acme Ltd");
    // The caption keeps the edition, the path and the user; the name is the one saved.
    EXPECT_EQ(main.windowTitle(), "KorvanaPrime for Acme Ltd [   " + fx.state->CompanyDbPath + "  ]. user: boss");
}

TEST_F(CompanyWindow, StoredVatComesBackWholeThroughTheTwoCharacterBox)
{
    // ".5" as typed, and a figure longer than the box can take (a row that came from elsewhere):
    // opening the window and saving again keeps each one.
    for (const char* stored : {"0.5", "17.5"}) {
        shell::CompanyRow r = namedRow("Acme");
        r.nVat = *core::Money::parse(QString::fromLatin1(stored));
        CompanySettings(fx.db()).save(r);
        shell::b00frmInformation w(*fx.env);
        EXPECT_EQ(CompanySettings::vatFromText(w.txtVat->text()).toPlainString(), stored);
        w.cmdSave->click();
        EXPECT_EQ(CompanySettings(fx.db()).load()->nVat.toPlainString(), stored);
    }
    // A percentage below zero (from a file written elsewhere) is shown as stored; Save refuses it
    // with the box's notice until it is corrected, and stores nothing.
    for (const char* stored : {"-0.5", "-5"}) {
        shell::CompanyRow r = namedRow("Acme");
        r.nVat = *core::Money::parse(QString::fromLatin1(stored));
        CompanySettings(fx.db()).save(r);
        shell::b00frmInformation w(*fx.env);
        w.txtname->setText("Acme Ltd");
        fx.messages.clear();
        w.cmdSave->click();
        EXPECT_EQ(fx.messages.lastText(), "Numeric Data Required");
        EXPECT_EQ(CompanySettings(fx.db()).load()->tName, "Acme");
        EXPECT_EQ(CompanySettings(fx.db()).load()->nVat.toPlainString(), stored);
    }
}

TEST_F(CompanyWindow, TheTableNeverHoldsASecondRow)
{
    // A name with half of a character, or one that shows as another (it heads every memo and
    // report), is refused, naming its box, and nothing is stored.
    for (const auto& [name, refusal] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("One ") + QString::fromUtf16(u"\U0001F600").left(1), core::brokenTextRefusal(QStringLiteral("Company Name"))},
             {QStringLiteral("On") + QChar(0x202E) + QStringLiteral("e"),
              core::directionControlRefusal(QStringLiteral("Company Name"), 0x202E)}}) {
        try {
            CompanySettings(fx.db()).save(namedRow(name));
            ADD_FAILURE() << "stored";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.text(), refusal);
        }
    }
    EXPECT_EQ(rows(), 0);
    CompanySettings(fx.db()).save(namedRow("One"));
    EXPECT_THROW(fx.db().exec(QStringLiteral("INSERT INTO %1 (tName) VALUES ('Two')").arg(db::tables::ComInfo)), db::DbError);
    EXPECT_EQ(rows(), 1);
}

TEST_F(CompanyWindow, VatKeyFilterAndEnterChain)
{
    shell::b00frmInformation w(*fx.env);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    w.txtVat->setFocus();
    QTest::keyClicks(w.txtVat, "-5");  // no sign: a VAT percentage is not below zero
    EXPECT_EQ(w.txtVat->text(), "5");
    ASSERT_EQ(fx.messages.shown().size(), 1);
    QTest::keyClick(w.txtVat, Qt::Key_Backspace);
    QTest::keyClick(w.txtVat, Qt::Key_A);
    EXPECT_EQ(w.txtVat->text(), "");
    ASSERT_EQ(fx.messages.shown().size(), 2);
    EXPECT_EQ(fx.messages.shown()[0].text, "Numeric Data Required");
    EXPECT_EQ(fx.messages.shown()[1].text, "Numeric Data Required");
    EXPECT_EQ(fx.messages.shown()[1].style, 64);
    QApplication::clipboard()->setText("a1");
    w.txtVat->paste();
    EXPECT_EQ(w.txtVat->text(), "");
    EXPECT_EQ(fx.messages.shown().size(), 3);

    // Enter moves along the boxes; from the last box to Exit while there is no company name.
    testing_support::pressEnter(w.txtVat);
    EXPECT_TRUE(w.txtPOSft->hasFocus());
    testing_support::pressEnter(w.txtPOSft);
    EXPECT_TRUE(w.cmdExit->hasFocus());
    w.txtname->setText("Acme");
    w.txtPOSft->setFocus();
    testing_support::pressEnter(w.txtPOSft);
    EXPECT_TRUE(w.cmdSave->hasFocus());
}

}  // namespace
