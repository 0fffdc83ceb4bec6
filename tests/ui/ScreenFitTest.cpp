#include "ui/ScreenFit.h"
#include "Fixtures.h"
#include "app/AllWindows.h"
#include "core/PasswordHash.h"
#include "db/Connection.h"
#include "shell/CompanyOpener.h"
#include "shell/PracticeCompany.h"
#include "ui/Form.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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
// screen and on a laptop's with a panel above: its frame lies within the free area, and every
// control it shows enabled comes into view when it takes the focus (as by Tab or Enter). A
// control placed wholly above or left of the window on purpose is not one the user reaches.
TEST(ScreenFit, EveryWindowFitsASmallScreenAndEachOfItsControlsCanBeReached)
{
    testing_support::AppFixture f(false);
    app::registerAllWindows(*f.env);
    const QString path = testing_support::makeCompanyFile(f.dir.path(), QStringLiteral("Practice"));
    {
        auto c = db::Connection::open(path, f.state->settings().CompanyDbPassword);
        shell::PracticeCompany::fill(*c, core::PasswordHash::Strength::Fast);
    }
    shell::CompanyOpener::open(*f.state, path);
    f.state->CurrentUser = QStringLiteral("A");
    f.state->UserRole = QStringLiteral("Admin");

    const QStringList names = f.env->windows().names();
    ASSERT_GT(names.size(), 35);
    // A large screen: every window as it was made, its size kept where it gave itself one. No
    // area: the test platform's own screen.
    const struct {
        QRect area;
        bool small;
    } screens[] = {{{0, 0, 1024, 768}, true}, {{0, 40, 1366, 728}, true}, {{0, 0, 2560, 1440}, false}, {{}, true}};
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
            if (!screen.small) {
                EXPECT_EQ(ui::contentScroll(*w), nullptr);
                if (made.isValid()) {
                    EXPECT_EQ(w->size(), made);
                }
                w->hide();
                continue;
            }
            scrolled += ui::contentScroll(*w) != nullptr;
            for (QWidget* control : w->findChildren<QWidget*>()) {
                const bool reachable = qobject_cast<QAbstractButton*>(control) || (control->focusPolicy() & Qt::TabFocus);
                if (!reachable || !control->isVisibleTo(w.get()) || !control->isEnabled() || control->objectName().isEmpty() ||
                    control->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                const QPoint at = control->mapTo(w.get(), QPoint());
                const QWidget* content = ui::contentScroll(*w) ? ui::contentScroll(*w)->widget() : w.get();
                const QPoint inContent = control->mapTo(content, QPoint());
                if (inContent.x() + control->width() <= 0 || inContent.y() + control->height() <= 0) continue;
                // Only the focus moves: no box's rule on leaving (an empty rate box takes the
                // focus back) stands in the way.
                const auto focus = [control] { control->setFocus(Qt::TabFocusReason); };
                if (auto* form = qobject_cast<ui::Form*>(w.get())) form->keys().quietly(focus);
                else focus();
                EXPECT_TRUE(inView(*w, *control)) << control->objectName().toStdString() << " at " << at.x() << "," << at.y();
            }
            w->hide();
        }
    }
    // The sale, purchase and return windows are larger than either small area.
    EXPECT_GE(scrolled, 8);
}

}  // namespace
