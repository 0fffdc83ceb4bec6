// The start window and the label-menu window: pictures, hover colours, Start and Exit, and that
// the program keeps running from the start window to the main window.
#include "Fixtures.h"

#include "core/Edition.h"
#include "shell/LabelMenuWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEnd.h"
#include "shell/StartWindow.h"
#include "shell/Startup.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using shell::a00frmsplash;

namespace {

// Reads the colour a label draws its text with; every hover check compares this against the
// colours the windows set.
QColor textColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

// Sends an enter event and then a mouse move at (2, 2) straight to the widget, so its hover
// reaction runs with no real pointer on the screen; both are sent so that whichever event the
// window listens to arrives.
void pointAt(QWidget* w)
{
    const QPointF at(2, 2);
    QEnterEvent enter(at, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &enter);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

// Each test gets its own fixture; the program-end hook is replaced by a counter, so Exit can be
// checked without ending the test run.
class StartWindow : public ::testing::Test {
protected:
    StartWindow()
    {
        shell::setEndProgramHook([this] { ++ended; });
    }
    ~StartWindow() override
    {
        // The hook captures this fixture, so it is cleared before the fixture goes away.
        shell::setEndProgramHook({});
        // Start makes a main window and sets it in the environment; deleting it here keeps it out
        // of the next test, and deleting a null pointer does nothing.
        delete f.env->mainWindow();
        // A start window the test left open, or closed without an event loop to delete it.
        for (const QPointer<a00frmsplash>& w : shown_) delete w.data();
    }

    // A fresh start window, shown, deleted when it closes.
    QPointer<a00frmsplash> showSplash()
    {
        // WA_DeleteOnClose deletes the window when it closes; its QPointer in shown_ then turns
        // null, so the destructor's delete of it does nothing.
        auto* w = new a00frmsplash(*f.env);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        shown_.append(w);
        return w;
    }

    testing_support::AppFixture f{false};
    int ended = 0;

private:
    // Guarded pointers: a window already deleted reads as null here and is skipped.
    QList<QPointer<a00frmsplash>> shown_;
};

TEST_F(StartWindow, WithoutPicturesTheWindowShowsTheThemeAndStillStarts)
{
    QPointer<a00frmsplash> w = showSplash();
    EXPECT_TRUE(w->Image1->pixmap().isNull());
    EXPECT_TRUE(w->imgStart->pixmap().isNull());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Inventory & Accounting Management Software"));
    // 14649374 is 0xDF881E read as blue, green, red bytes: red 0x1E = 30, green 0x88 = 136, blue
    // 0xDF = 223, which the next line checks.
    const QColor blue = ui::colorFromBgr(14649374);
    EXPECT_EQ(blue, QColor(30, 136, 223));
    EXPECT_EQ(textColour(w->Label1), blue);
    EXPECT_EQ(w->Label26->palette().color(QPalette::Window), blue);
    for (QFrame* s : {w->Shape2, w->Shape4, w->Shape5}) EXPECT_EQ(s->palette().color(QPalette::Window), blue);
    // Shape1 is the one shape left out of the theme colour.
    EXPECT_NE(w->Shape1->palette().color(QPalette::Window), blue);
    EXPECT_FALSE(w->lblClassic->isVisibleTo(w));

    // A click on lblStandard is Start; the window closes and is queued for deletion, so the
    // deferred deletes are run before the null check.
    QTest::mouseClick(w->lblStandard, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    auto* main = qobject_cast<shell::a00MDIPview*>(f.env->mainWindow());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    // Starting must not pass through the program's end.
    EXPECT_EQ(ended, 0);
}

TEST_F(StartWindow, PicturesComeFromDtPicByTheEditionsNames)
{
    const QString pic = QDir(f.dir.path()).filePath(QStringLiteral("dt/Pic"));
    ASSERT_TRUE(QDir().mkpath(pic));
    // The image is saved as PNG under .jpg names, and the window is still expected to show it.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (const char* name : {"01_Blue.jpg", "Blue-right.jpg", "blue-left.jpg"})
        ASSERT_TRUE(image.save(QDir(pic).filePath(QString::fromLatin1(name)), "PNG"));

    QPointer<a00frmsplash> w = showSplash();
    EXPECT_FALSE(w->Image1->pixmap().isNull());
    EXPECT_FALSE(w->imgStart->pixmap().isNull());
    EXPECT_TRUE(w->imgExit->pixmap().isNull());  // "Blue-left.jpg" is missing; the case matters
    // No file for Image2 is written, so it stays empty.
    EXPECT_TRUE(w->Image2->pixmap().isNull());
    w->close();
}

// Each edition finds all four of its pictures among the artwork the program carries (names and
// letter case as the editions give them) and shows its own tagline.
TEST(StartWindowEditions, EveryEditionShowsItsFourPicturesAndTagline)
{
    // Every picture the program carries in its :/pictures resources is copied into a throwaway
    // data folder, so each edition finds its artwork by name.
    QTemporaryDir dir;
    const QDir pic(QDir(dir.path()).filePath(QStringLiteral("dt/Pic")));
    ASSERT_TRUE(QDir().mkpath(pic.path()));
    QDirIterator art(QStringLiteral(":/pictures"), QDir::Files);
    while (art.hasNext()) {
        const QString from = art.next();
        ASSERT_TRUE(QFile::copy(from, pic.filePath(QFileInfo(from).fileName())));
    }
    const struct {
        const char* key;
        const char* start;
        const char* tagline;
    } editions[] = {
        {"KorvanaPrime", "Blue-right.jpg", "Inventory & Accounting Management Software"},
        {"Korvana_Tal", "Red-right.jpg", "Accounting Management Software"},
        {"Korvana_Mir", "green-right.jpg", "Inventory Management Software"},
        {"Korvana", "Black-right.jpg", "Integrated Customized Software"},
        {"Korvana_Sen", "Black-right.jpg", ""},
    };
    for (const auto& e : editions) {
        SCOPED_TRACE(e.key);
        core::ScriptedMessageService messages;
        // A fresh state and message service for each edition, so nothing from the edition before
        // carries over.
        core::AppState state(testing_support::testSettings(dir.path()), messages);
        core::applyEdition(state, QString::fromLatin1(e.key));
        ui::Env env(state);
        a00frmsplash w(env);
        // Two editions map to the same start picture; only the name chosen for the title is
        // checked here, the loading by the loop below.
        EXPECT_EQ(shell::startPicturesFor(state.AppTitle()).start, QString::fromLatin1(e.start));
        for (QLabel* image : {w.Image1, w.Image2, w.imgStart, w.imgExit})
            EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();
        EXPECT_EQ(w.Label1->text(), QString::fromLatin1(e.tagline));
        EXPECT_EQ(w.Label26->palette().color(QPalette::Window), ui::colorFromBgr(*state.ThemeColor()));
    }
}

TEST_F(StartWindow, HoverColoursFollowThePointer)
{
    QPointer<a00frmsplash> w = showSplash();
    // 16711680 is 0xFF0000: with blue as the high byte it is QColor(0, 0, 255), as checked next.
    const QColor black = ui::colorFromBgr(0), light = ui::colorFromBgr(14514543), pure = ui::colorFromBgr(16711680);
    EXPECT_EQ(pure, QColor(0, 0, 255));
    struct Look {
        QColor colour;
        bool bold;
    };
    // Each row points at one widget, then gives the look of the three labels; rows run in order
    // and the look carries over between them.
    const struct {
        QWidget* over;
        Look standard, classic, exit;
    } rows[] = {
        {w->imgStart, {pure, true}, {light, false}, {light, false}},
        {w->lblStandard, {black, true}, {black, false}, {black, false}},
        {w->imgExit, {light, false}, {light, false}, {pure, true}},
        {w->lblExit, {black, false}, {black, false}, {black, true}},
        {w->Label1, {black, false}, {black, false}, {black, true}},  // not a hover place: nothing changes
        {w, {black, false}, {black, false}, {black, false}},         // the window's background
    };
    // Order matters: the Label1 row expects lblExit still bold from the row before, because
    // pointing at a place with no hover reaction changes nothing, while the window's background
    // resets all three.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.over->objectName().toStdString());
        pointAt(r.over);
        const std::pair<QLabel*, Look> expected[] = {
            {w->lblStandard, r.standard}, {w->lblClassic, r.classic}, {w->lblExit, r.exit}};
        for (const auto& [label, look] : expected) {
            EXPECT_EQ(textColour(label), look.colour) << label->objectName().toStdString();
            EXPECT_EQ(label->font().bold(), look.bold) << label->objectName().toStdString();
        }
    }
    w->close();
}

TEST_F(StartWindow, ExitEndsTheProgramWithoutTheMainWindow)
{
    // Both exit controls are tried, each on a fresh window with the counter reset.
    for (const char* control : {"lblExit", "imgExit"}) {
        SCOPED_TRACE(control);
        ended = 0;
        QPointer<a00frmsplash> w = showSplash();
        QTest::mouseClick(w->findChild<QWidget*>(QString::fromLatin1(control)), Qt::LeftButton);
        EXPECT_EQ(ended, 1);
        // The window may already be deleted or only hidden after Exit; either passes.
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        // Exit never makes the main window.
        EXPECT_EQ(f.env->mainWindow(), nullptr);
    }
    // Esc does nothing: Exit is chosen with the mouse only.
    QPointer<a00frmsplash> w = showSplash();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 1);
    // A click on the window's own background is Start.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 400));
    EXPECT_NE(f.env->mainWindow(), nullptr);
}

// Start is the default command: Enter, the keypad's Enter and Space start from the keyboard.
TEST_F(StartWindow, EnterOrSpaceStarts)
{
    // Three keys: Return, the keypad's Enter (which carries the keypad modifier) and Space.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier},
                                         std::pair{Qt::Key_Space, Qt::NoModifier}}) {
        // The main window from the round before is removed so the check after the A key sees only
        // this round.
        delete f.env->mainWindow();
        QPointer<a00frmsplash> w = showSplash();
        // A key that is not a start key must leave the start window up.
        QTest::keyClick(w, Qt::Key_A);
        ASSERT_EQ(f.env->mainWindow(), nullptr);
        QTest::keyClick(w, key, modifiers);
        EXPECT_TRUE(w.isNull() || !w->isVisible()) << key;
        EXPECT_NE(f.env->mainWindow(), nullptr) << key;
    }
    EXPECT_EQ(ended, 0);
}

// Under the real event loop: Start hands over to the main window without the program ending on
// the way, and Exit ends it.
TEST_F(StartWindow, StartRoutineKeepsTheProgramRunningUntilExit)
{
    // The hook is cleared so that the program's own end runs under the real event loop.
    shell::setEndProgramHook({});
    shell::registerWindows(*f.env);
    shell::showStartWindow(*f.env);
    a00frmsplash* splash = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<a00frmsplash*>(t); s && s->isVisible()) splash = s;
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->parentWidget(), nullptr);

    bool mainStillUp = false;
    QObject context;  // cancels the timers below if the loop ends early
    // Start is queued on a zero timer so it runs inside exec below.
    QTimer::singleShot(0, splash, [splash] { splash->start(); });
    // After 150 ms the main window's state is recorded and the loop is left with 7, a code the
    // program's own end would not give.
    QTimer::singleShot(150, &context, [&] {
        auto* main = qobject_cast<shell::a00MDIPview*>(f.env->mainWindow());
        mainStillUp = main && main->isVisible();
        QApplication::exit(7);  // the test's own end of the loop
    });
    // If nothing ends the loop within 5 seconds, this ends it with 99 so the test fails instead of
    // hanging.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(99); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 7);  // had the program ended between the two windows, 0
    EXPECT_TRUE(mainStillUp);
}

TEST(LabelMenu, OnlyChartOfAccountsReactsToThePointerAndExitEndsTheProgram)
{
    testing_support::AppFixture f(false);
    int ended = 0;
    shell::setEndProgramHook([&] { ++ended; });
    QPointer<shell::a00MDIPviewNew> w = new shell::a00MDIPviewNew(*f.env);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();

    // The window holds 120 item labels; the loops below walk all of them.
    ASSERT_EQ(w->itemLabels().size(), 120);
    EXPECT_EQ(w->lblF11->text(), QStringLiteral("Exit Korvana"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblP09"))->text(), QStringLiteral("Create Cust. & Supp Both"));
    // Both are BGR numbers; 0xFF0000 is pure blue, the same as in the start window.
    const QColor normal = ui::colorFromBgr(0xFF80FF), blue = ui::colorFromBgr(0xFF0000);

    // Pointing at and clicking these other labels must leave every item label in its normal
    // colour.
    for (const char* other : {"lblR03", "lblF01", "lblFile", "lblA12"}) {
        QWidget* l = w->findChild<QWidget*>(QString::fromLatin1(other));
        pointAt(l);
        QTest::mouseClick(l, Qt::LeftButton);
    }
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral("REPORT"));
    for (QLabel* l : w->itemLabels()) EXPECT_EQ(textColour(l), normal) << l->objectName().toStdString();

    // Pointing at Chart of Accounts twice checks the highlight stays on and is not toggled off.
    for (int time = 0; time < 2; ++time) {
        pointAt(w->lblR01);
        EXPECT_EQ(textColour(w->lblR01), blue);
        EXPECT_TRUE(w->lblR01->font().bold());
        EXPECT_EQ(w->lblCaption->text(), QStringLiteral("REPORT : Chart of Accounts"));
        int highlighted = 0;
        // Counts labels that are bold or off their normal colour; only lblR01 may be.
        for (QLabel* l : w->itemLabels()) highlighted += l->font().bold() || textColour(l) != normal;
        EXPECT_EQ(highlighted, 1);
    }
    EXPECT_EQ(ended, 0);

    // lblF11 is the Exit item; clicking it ends the program once.
    QTest::mouseClick(w->lblF11, Qt::LeftButton);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // The hook captures this test's local counter, so it is cleared before the counter goes out of
    // scope.
    shell::setEndProgramHook({});
}

}  // namespace
