#include "ui/Form.h"
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "db/Connection.h"
#include "db/Tables.h"
#include "ui/Chrome.h"
#include "ui/QtMessageService.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

// A name stored with markup shows as typed wherever a window shows it: in the company label, in
// the labels a window creates, and in a notice or question on screen.
TEST(Chrome, NamesShowAsTypedNotAsMarkup)
{
    const QString name = QStringLiteral("<b>Tom's</b> &amp; <i>Co</i>");
    // Qt's rule for what a label shows: markup when told so, or when its text looks like markup.
    const auto markup = [](const QLabel& l) {
        return l.textFormat() == Qt::RichText || (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
    };
    testing_support::AppFixture f;
    testing_support::CompanyBuilder(f.db()).named(name);
    ui::Form form(*f.env);
    ui::Chrome chrome(&form);
    QLabel* company = chrome.companyLabel();
    QLabel* caption = ui::label(&form, "lblItem", name);
    QLabel* figure = ui::placed<QLabel>(&form, "lblStock", QRect(0, 0, 100, 20));
    figure->setText(name);
    chrome.apply(form);
    for (QLabel* l : {company, caption, figure}) {
        EXPECT_EQ(l->text(), name);
        EXPECT_FALSE(markup(*l)) << l->objectName().toStdString();
    }

    ui::QtMessageService screen;
    for (const std::function<void()>& show : std::initializer_list<std::function<void()>>{
             [&] { screen.notify(name); }, [&] { screen.ask(name, core::Style::YesNo); }}) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), name);
            EXPECT_FALSE(markup(*text));
            seen = true;
            box->done(0);
        });
        show();
        EXPECT_TRUE(seen);
    }
}

// A question answered by Enter takes its default answer: Yes, or No where the question asks for
// its second answer first (a question that would drop what the user typed).
TEST(Chrome, EnterAnswersAQuestionWithItsDefault)
{
    ui::QtMessageService screen;
    for (const auto& [style, answer] : {std::pair{core::Style::Question, core::Answer::Yes},
                                        std::pair{core::Style::Question | core::Style::SecondDefault, core::Answer::No},
                                        std::pair{core::Style::YesNo | core::Style::SecondDefault, core::Answer::No}}) {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(screen.ask(QStringLiteral("Drop the changes?"), style), answer) << style;
    }
}

struct NamedForm : ui::Form {
    using ui::Form::Form;
    void show(QLabel* label) { showCompanyName(label); }
};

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

// Esc and the close box run the window's Exit while its Exit control (the one it names to its key
// rules) is enabled, and nothing at all while it is disabled; a button merely called "cmdExit" is
// not the Exit control.
TEST(Form, EscAndCloseBoxFollowTheExitControl)
{
    struct Window : ui::Form {
        using ui::Form::Form;
        int exits = 0;
        void exitForm() override { ++exits; }
    };
    struct Case {
        const char* what;
        bool named;  // the window names its Exit control
        bool enabled;
        int exits;
    };
    const Case cases[] = {
        {"Exit enabled", true, true, 1},
        {"Exit disabled", true, false, 0},
        {"no Exit named", false, false, 1},
    };
    testing_support::AppFixture f;
    for (const Case& c : cases) {
        Window w(*f.env);
        auto* exit = new QPushButton(QStringLiteral("E&xit"), &w);
        exit->setObjectName(QStringLiteral("cmdExit"));
        exit->setEnabled(c.enabled);
        if (c.named) w.keys().exits(nullptr, exit);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.exits, c.exits) << c.what << " (Esc)";
        w.close();
        EXPECT_EQ(w.exits, 2 * c.exits) << c.what << " (close box)";
        EXPECT_TRUE(w.isVisible()) << c.what;  // Exit itself decides whether the window closes
    }
}
}  // namespace
