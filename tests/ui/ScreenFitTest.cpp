#include "ui/ScreenFit.h"
#include "Fixtures.h"
#include "WindowDriver.h"
#include "app/AllWindows.h"
#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "shell/CompanyOpener.h"
#include "shell/DataFolder.h"
#include "shell/PracticeCompany.h"
#include "ui/Form.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Whether a user sees a control in its window (inside the scroll area's view when the window
// scrolls): the whole control, or, where it is longer than the view, its start and as much of it
// as the view holds.
bool inView(const QWidget& window, const QWidget& control)
{
    const QScrollArea* scroll = ui::contentScroll(window);
    const QRect view = scroll ? QRect(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size()) : window.rect();
    const QRect r(control.mapTo(&window, QPoint()), control.size());
    const auto spanSeen = [](int at, int length, int from, int seen) {
        return at >= from && (length <= seen ? at + length <= from + seen : at < from + seen && at + length >= from + seen);
    };
    return spanSeen(r.x(), r.width(), view.x(), view.width()) && spanSeen(r.y(), r.height(), view.y(), view.height());
}

// A window laid out at fixed places the size of the sale window: a box at each end, an Enter chain
// from the first to the last, Exit in the far corner.
struct FixedWindow : ui::Form {
    explicit FixedWindow(ui::Env& env) : ui::Form(env)
    {
        setFixedSize(1190, 720);
        first = ui::placed<QLineEdit>(this, "txtFirst", QRect(10, 10, 100, 24));
        last = ui::placed<QLineEdit>(this, "txtLast", QRect(1080, 640, 100, 24));
        cmdExit = ui::button(this, "cmdExit", QStringLiteral("E&xit"), QRect(1080, 680, 100, 30));
        keys().enterMovesTo(first, last);
        keys().enterMovesTo(last, first);
        connect(cmdExit, &QPushButton::clicked, this, [this] { closeForm(); });
    }
    QLineEdit* first;
    QLineEdit* last;
    QPushButton* cmdExit;
};

void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
}

// The free area of a screen of `pixels` with a panel `panel` pixels high above it, in the pixels
// windows are laid out in: at 125 % (QT_SCALE_FACTOR=1.25, as the second run of these tests has
// it, or a high-DPI screen) a screen of 1366x768 gives 1093x614.
QRect screenArea(const QSize& pixels, int panel = 0)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return {QPoint(0, qRound(panel / ratio)), QSize(pixels.width(), pixels.height() - panel) / ratio};
}

// Whether the user reaches a control of a window by Tab or a click: a button or a box that takes
// the focus by Tab, shown and enabled, of the window's own (named, not Qt's parts of a control),
// and not placed wholly above or left of the window on purpose.
bool reachable(const QWidget& window, const QWidget& control)
{
    if (!qobject_cast<const QAbstractButton*>(&control) && !(control.focusPolicy() & Qt::TabFocus)) return false;
    if (!control.isVisibleTo(&window) || !control.isEnabled() || control.objectName().isEmpty() ||
        control.objectName().startsWith(QLatin1String("qt_")))
        return false;
    const QWidget* content = ui::contentScroll(window) ? ui::contentScroll(window)->widget() : &window;
    const QPoint inContent = control.mapTo(content, QPoint());
    return inContent.x() + control.width() > 0 && inContent.y() + control.height() > 0;
}

// Whether a window shows its top left corner: no scroll area, or its view at the start.
bool atTopLeft(const QWidget& window)
{
    const QScrollArea* scroll = ui::contentScroll(window);
    return !scroll || (scroll->horizontalScrollBar()->value() == scroll->horizontalScrollBar()->minimum() &&
                       scroll->verticalScrollBar()->value() == scroll->verticalScrollBar()->minimum());
}

// The practice company open, its windows registered, an Admin logged in; the data folder filled
// as at the program's first start, so that the windows show the edition's pictures.
struct PracticeFixture : testing_support::AppFixture {
    PracticeFixture() : testing_support::AppFixture(false)
    {
        shell::prepareDataFolder(*state);
        app::registerAllWindows(*env);
        const QString path = testing_support::makeCompanyFile(dir.path(), QStringLiteral("Practice"));
        {
            auto c = db::Connection::open(path, state->settings().CompanyDbPassword);
            shell::PracticeCompany::fill(*c, core::PasswordHash::Strength::Fast);
        }
        shell::CompanyOpener::open(*state, path);
        state->CurrentUser = QStringLiteral("A");
        state->UserRole = QStringLiteral("Admin");
    }

    // A window of the program, shown and active, kept when closed.
    std::unique_ptr<QDialog> open(const QString& name)
    {
        std::unique_ptr<QDialog> w(env->windows().create(name, *env, nullptr));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*w);
        return w;
    }
    // The sale window with a new memo begun: its boxes enabled.
    std::unique_ptr<QDialog> openSale()
    {
        auto w = open(QStringLiteral("c09frmSale"));
        w->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
        return w;
    }
};

// A window larger than the free area keeps its frame inside it and scrolls; Enter and Tab to a
// control out of view bring it into view; the controls keep their names, key rules and Exit. A
// panel above the area (a laptop's) moves the window below it.
TEST(ScreenFit, AWindowLargerThanTheAreaScrollsAndTheFocusBringsEachControlIntoView)
{
    const QRect areas[] = {{0, 0, 1024, 768}, {0, 40, 1366, 728}};
    for (const QRect& area : areas) {
        SCOPED_TRACE(area.width());
        testing_support::AppFixture f(false);
        const ui::AvailableAreaOverride small(area);
        FixedWindow w(*f.env);
        showActive(w);
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
        ASSERT_NE(ui::contentScroll(w), nullptr);
        EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtLast")), w.last);
        EXPECT_TRUE(w.isAncestorOf(w.last));

        w.first->setFocus();
        ASSERT_TRUE(inView(w, *w.first));
        ASSERT_FALSE(inView(w, *w.cmdExit));
        QTest::keyClick(w.first, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.last);
        EXPECT_TRUE(inView(w, *w.last));
        QTest::keyClick(w.last, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.cmdExit);
        EXPECT_TRUE(inView(w, *w.cmdExit));
        QTest::keyClick(w.cmdExit, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.first);
        EXPECT_TRUE(inView(w, *w.first));

        // Enter on the focused Exit clicks it, as ever.
        w.cmdExit->setFocus();
        QTest::keyClick(w.cmdExit, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    }
}

// A window that fits stays as it was made: its size, no scroll area, its controls its own
// children. A window laid out by a layout is made smaller where its layout allows, and scrolls
// only what it cannot shrink, its layout and controls kept.
TEST(ScreenFit, AWindowThatFitsStaysAsItIsAndALaidOutWindowShrinksBeforeItScrolls)
{
    testing_support::AppFixture f(false);
    {
        const ui::AvailableAreaOverride large(QRect(0, 0, 1920, 1080));
        FixedWindow w(*f.env);
        showActive(w);
        EXPECT_EQ(w.size(), QSize(1190, 720));
        EXPECT_EQ(ui::contentScroll(w), nullptr);
        EXPECT_EQ(w.last->parentWidget(), &w);
        EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(w.frameGeometry()));
    }
    const QRect area(0, 0, 1024, 768);
    const ui::AvailableAreaOverride small(area);
    for (const int least : {0, 900}) {
        SCOPED_TRACE(least);
        ui::Form w(*f.env);
        auto* layout = new QVBoxLayout(&w);
        auto* grid = ui::named<QTableWidget>(&w, "GridList1");
        grid->setMinimumHeight(least);
        layout->addWidget(grid);
        auto* exit = ui::button(&w, "cmdExit", QStringLiteral("E&xit"));
        layout->addWidget(exit);
        w.resize(1190, 1000);
        showActive(w);
        EXPECT_TRUE(area.contains(w.frameGeometry()));
        EXPECT_EQ(w.size(), area.size() - ui::FrameAllowance);
        EXPECT_EQ(ui::contentScroll(w) != nullptr, least > 0);
        EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdExit")), exit);
        exit->setFocus();
        EXPECT_TRUE(inView(w, *exit));
        // The layout still lays out its controls, wherever it now stands.
        EXPECT_EQ(exit->parentWidget()->layout(), layout);
        EXPECT_GE(grid->height(), least);
    }
}

// Every window the program registers, opened on the practice company by an Admin, on a small
// screen and on a laptop's with a panel above (at the screen's scale): its frame lies within the
// free area, it opens with its top left in view, and every control it shows enabled comes into
// view when it takes the focus by code (as the Enter chain gives it), by Tab and by Backtab: the
// whole control where the view holds it, else its start.
TEST(ScreenFit, EveryWindowFitsASmallScreenAndEachOfItsControlsCanBeReached)
{
    PracticeFixture f;
    const QStringList names = f.env->windows().names();
    ASSERT_GT(names.size(), 35);
    // A large screen: every window as it was made, its size kept where it gave itself one. No
    // area: the test platform's own screen.
    const struct {
        QRect area;
        bool small;
    } screens[] = {
        {screenArea({1024, 768}), true}, {screenArea({1366, 768}, 40), true}, {screenArea({2560, 1440}), false}, {{}, true}};
    int scrolled = 0;
    for (const auto& screen : screens) {
        const QRect area = screen.area.isValid() ? screen.area : QGuiApplication::primaryScreen()->availableGeometry();
        std::optional<ui::AvailableAreaOverride> override;
        if (screen.area.isValid()) override.emplace(area);
        for (const QString& name : names) {
            SCOPED_TRACE(QStringLiteral("%1 on %2x%3").arg(name).arg(area.width()).arg(area.height()).toStdString());
            std::unique_ptr<QDialog> w(f.env->windows().create(name, *f.env, nullptr));
            ASSERT_NE(w, nullptr);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            const QSize made = w->testAttribute(Qt::WA_Resized) ? w->size() : QSize();
            showActive(*w);
            EXPECT_TRUE(area.contains(w->frameGeometry()));
            EXPECT_TRUE(atTopLeft(*w));
            if (!screen.small) {
                EXPECT_EQ(ui::contentScroll(*w), nullptr);
                if (made.isValid()) {
                    EXPECT_EQ(w->size(), made);
                }
                w->hide();
                continue;
            }
            scrolled += ui::contentScroll(*w) != nullptr;
            // Only the focus moves: no box's rule on leaving (an empty rate box takes the focus
            // back) stands in the way.
            const auto quietly = [&w](const std::function<void()>& move) {
                if (auto* form = qobject_cast<ui::Form*>(w.get())) form->keys().quietly(move);
                else move();
            };
            const auto seen = [&w](const char* how, const QWidget* from) {
                const QWidget* now = QApplication::focusWidget();
                if (!now || !reachable(*w, *now)) return;
                const QPoint at = now->mapTo(w.get(), QPoint());
                EXPECT_TRUE(inView(*w, *now)) << now->objectName().toStdString() << " at " << at.x() << "," << at.y() << " by "
                                              << how << " from " << from->objectName().toStdString();
            };
            for (QWidget* control : w->findChildren<QWidget*>()) {
                if (!reachable(*w, *control)) continue;
                // From the window itself, so that the control the window opened with takes the
                // focus anew.
                quietly([&w, control] {
                    w->setFocus(Qt::OtherFocusReason);
                    control->setFocus(Qt::OtherFocusReason);
                });
                seen("code", control);
                if (QApplication::focusWidget() != control) continue;
                // The keys go to the control as they come, through every filter of the window.
                for (const auto& key : {std::pair{"Tab", Qt::NoModifier}, std::pair{"Backtab", Qt::ShiftModifier}}) {
                    quietly([control] { control->setFocus(Qt::OtherFocusReason); });
                    quietly([&] { QTest::keyClick(control, Qt::Key_Tab, key.second); });
                    seen(key.first, control);
                }
            }
            w->hide();
        }
    }
    // The sale, purchase and return windows are larger than either small area.
    EXPECT_GE(scrolled, 8);
}

// In a sale window that scrolls, the wheel over a drop-down (the payment account while billing),
// a date box or a number box the user has not opened scrolls the window and changes no box, nor
// moves the focus, whichever box the view brings under the pointer; in a window that does not
// scroll it does nothing.
TEST(ScreenFit, TheWheelScrollsTheWindowAndChangesNoBoxTheUserHasNotOpened)
{
    PracticeFixture f;
    // What every drop-down, date and number box of a window shows.
    const auto choices = [](const QWidget& w) {
        QStringList shown;
        for (const QComboBox* box : w.findChildren<QComboBox*>()) shown << box->objectName() + u'=' + box->currentText();
        for (const QAbstractSpinBox* box : w.findChildren<QAbstractSpinBox*>()) shown << box->objectName() + u'=' + box->text();
        return shown;
    };
    const struct {
        const char* box;
        bool billing;  // a new memo begun (the date is fixed then)
        const char* focus;
    } cases[] = {{"cboacc", true, "txtnote"}, {"DTPicker1", false, "cboCust"}, {"spnNumber", true, "txtnote"}};
    for (const QSize screen : {QSize(1024, 768), QSize(2560, 1440)}) {
        const ui::AvailableAreaOverride override(screenArea(screen));
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 on %2").arg(QLatin1String(c.box)).arg(screen.width()).toStdString());
            auto w = c.billing ? f.openSale() : f.open(QStringLiteral("c09frmSale"));
            const QScrollArea* scroll = ui::contentScroll(*w);
            ASSERT_EQ(scroll != nullptr, screen.width() < 2000);
            auto* number = ui::placed<QSpinBox>(scroll ? scroll->widget() : w.get(), "spnNumber", QRect(600, 30, 80, 28));
            number->setValue(5);
            number->show();
            auto* box = w->findChild<QWidget*>(QLatin1String(c.box));
            ASSERT_TRUE(box->isEnabled());
            auto* focus = w->findChild<QWidget*>(QLatin1String(c.focus));
            focus->setFocus();
            if (scroll) {
                scroll->verticalScrollBar()->setValue(0);
            }
            const QStringList before = choices(*w);
            testing_support::turnWheel(box, -2);
            EXPECT_EQ(choices(*w), before);
            EXPECT_EQ(QApplication::focusWidget(), focus);
            if (scroll) {
                EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
            }
            // Ctrl held (a page at a time where the wheel scrolls) changes no box either, the box
            // with the focus included.
            box->setFocus();
            testing_support::turnWheel(box, 2, Qt::ControlModifier);
            EXPECT_EQ(choices(*w), before);
        }
    }
}

// The wheel and the keys still change what the user opened or works in: in a sale window that
// scrolls, Down in the payment account and Up in the date change them, and the year of a date
// box's opened calendar follows the wheel.
TEST(ScreenFit, KeysAndAnOpenedCalendarStillChangeTheBoxes)
{
    PracticeFixture f;
    const ui::AvailableAreaOverride small(screenArea({1024, 768}));
    auto w = f.openSale();
    ASSERT_NE(ui::contentScroll(*w), nullptr);
    auto* account = w->findChild<QComboBox*>(QStringLiteral("cboacc"));
    ASSERT_GT(account->count(), 1);
    account->setFocus();
    QTest::keyClick(account, Qt::Key_Down);
    EXPECT_EQ(account->currentIndex(), 1);

    // The memo date, free before a memo is begun.
    w = f.open(QStringLiteral("c09frmSale"));
    auto* date = w->findChild<QDateEdit*>(QStringLiteral("DTPicker1"));
    ASSERT_TRUE(date->isEnabled() && date->calendarPopup());
    date->setFocus();
    const QDate was = date->date();
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_NE(date->date(), was);

    QWidget* calendar = date->calendarWidget()->window();
    calendar->show();
    ASSERT_EQ(QApplication::activePopupWidget(), calendar);
    QTest::mouseClick(calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_yearbutton")), Qt::LeftButton);
    auto* year = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_TRUE(year && year->isVisible());
    const int shown = year->value();
    testing_support::turnWheel(year, -1);
    EXPECT_EQ(year->value(), shown - 1);
    calendar->hide();
}

// A press and release of the mouse on a line of a grid that the view shows in part pick that
// line, and the view stays where it was: the grid takes the focus from the press and that does
// not move the view under the pointer (the release would land on another cell and pick nothing).
// At 1024x768: the sale window's staged lines, the grid cut at the right with the view at the
// window's left; the sales return window's memo lines, the grid cut at the left with the view at
// the window's right. The press and the release come at one place of the screen (of the window),
// wherever the grid under it stands by then.
TEST(ScreenFit, AClickOnALineOfAPartlyShownGridPicksThatLineAndTheViewStays)
{
    PracticeFixture f;
    const ui::AvailableAreaOverride small(screenArea({1024, 768}));
    const struct {
        const char* window;
        const char* grid;
        bool viewAtRight;
    } cases[] = {{"c09frmSale", "MSFlexGrid1", false}, {"c10frmSaleReturn", "MSFlexGrid2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QDialog> w;
        if (QLatin1String(c.window) == QLatin1String("c09frmSale")) {
            w = f.openSale();
            for (const char* code : {"00100002", "00100001"}) {
                w->findChild<QLineEdit*>(QStringLiteral("txtCode"))->setText(QLatin1String(code));
                w->findChild<QLineEdit*>(QStringLiteral("txtQuantity"))->setText(QStringLiteral("1"));
                w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
            }
        } else {
            // The practice company's memos of 6 January 2026, the first customer's lines.
            w = f.open(QLatin1String(c.window));
            w->findChild<QDateEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(2026, 1, 6));
        }
        auto* grid = w->findChild<QTableWidget*>(QLatin1String(c.grid));
        ASSERT_EQ(grid->rowCount(), 2) << f.messages.lastText().toStdString();
        auto* code = w->findChild<QLineEdit*>(QStringLiteral("txtCode"));
        ASSERT_NE(code->text(), grid->item(1, 1)->text());
        const QScrollArea* scroll = ui::contentScroll(*w);
        ASSERT_NE(scroll, nullptr);
        QScrollBar* across = scroll->horizontalScrollBar();
        across->setValue(c.viewAtRight ? across->maximum() : across->minimum());
        ASSERT_FALSE(inView(*w, *grid));
        const int at = across->value();

        // The middle of the second line's part in view, in the window.
        QRect line = grid->visualRect(grid->model()->index(1, 0)).united(grid->visualRect(grid->model()->index(1, grid->columnCount() - 1)));
        line = line.intersected(grid->viewport()->rect()).translated(grid->viewport()->mapTo(w.get(), QPoint()));
        const QPoint pointed = line.intersected(QRect(scroll->viewport()->mapTo(w.get(), QPoint()), scroll->viewport()->size())).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(w.get(), pointed));
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(across->value(), at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->mapFrom(w.get(), pointed));
        EXPECT_EQ(code->text(), grid->item(1, 1)->text());
    }
}

// A scrolled window made active again (the user clicks into it from another window) leaves its view
// where the user left it with the bar; had the window's code moved the focus while it was not
// active (a notice's answer sends the user to another box), that box comes into view.
TEST(ScreenFit, AWindowMadeActiveAgainKeepsItsViewUnlessItsFocusMovedMeanwhile)
{
    PracticeFixture f;
    const ui::AvailableAreaOverride small(screenArea({1024, 768}));
    for (const bool focusMoved : {false, true}) {
        SCOPED_TRACE(focusMoved ? "focus moved meanwhile" : "focus kept");
        auto w = f.openSale();
        auto* code = w->findChild<QLineEdit*>(QStringLiteral("txtCode"));
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("MSFlexGrid1"));
        // The grid clicked (the view stays with it cut at the right), or the code box in use.
        if (focusMoved) code->setFocus(Qt::TabFocusReason);
        else grid->setFocus(Qt::MouseFocusReason);
        const QScrollArea* scroll = ui::contentScroll(*w);
        ASSERT_NE(scroll, nullptr);
        QScrollBar* across = scroll->horizontalScrollBar();
        ASSERT_EQ(across->value(), across->minimum());
        ASSERT_FALSE(inView(*w, *grid));

        QWidget other;
        other.resize(200, 100);
        showActive(other);
        ASSERT_FALSE(w->isActiveWindow());
        if (focusMoved) grid->setFocus(Qt::OtherFocusReason);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(w->isActiveWindow());
        EXPECT_EQ(QApplication::focusWidget(), grid);
        if (focusMoved) EXPECT_TRUE(inView(*w, *grid));
        else EXPECT_EQ(across->value(), across->minimum());
    }
}

// In a sale window that scrolls (on a netbook's screen), keys the Code box does not use leave the
// view where it is and the box in view, as in a window that does not scroll; a key typed in the
// box after the wheel took the view away from it brings the box back first (not Shift alone).
TEST(ScreenFit, KeysTheCodeBoxDoesNotUseLeaveTheViewWhereItIs)
{
    PracticeFixture f;
    const ui::AvailableAreaOverride small(screenArea({1024, 600}));
    auto w = f.openSale();
    const QScrollArea* scroll = ui::contentScroll(*w);
    ASSERT_NE(scroll, nullptr);
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("txtCode"));
    ASSERT_TRUE(code->isEnabled());
    QScrollBar* down = scroll->verticalScrollBar();
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        code->setFocus();
        // The view part way down, the box still in it: room to move either way.
        down->setValue(code->mapTo(scroll->widget(), QPoint()).y() / 2);
        ASSERT_TRUE(inView(*w, *code));
        const int at = down->value();
        ASSERT_GT(at, 0);
        QTest::keyClick(code, key);
        EXPECT_EQ(QApplication::focusWidget(), code);
        EXPECT_EQ(down->value(), at);
        EXPECT_TRUE(inView(*w, *code));
    }
    down->setValue(down->maximum());
    ASSERT_FALSE(inView(*w, *code));
    // Shift held for the wheel leaves the view where the wheel took it.
    QTest::keyClick(code, Qt::Key_Shift);
    EXPECT_EQ(down->value(), down->maximum());
    QTest::keyClick(code, Qt::Key_0);
    EXPECT_TRUE(inView(*w, *code));
    EXPECT_EQ(code->text(), QStringLiteral("0"));
}

}  // namespace
