#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

std::optional<QRect>& areaOverride()
{
    static std::optional<QRect> area;
    return area;
}

const char* const ScrollName = "formScrollArea";
const char* const ContentName = "formContent";

bool fitsIn(const QSize& size, const QSize& room) { return size.width() <= room.width() && size.height() <= room.height(); }

// Where a view `seen` long, now at `at`, comes to rest to show a span of the content: the whole
// span with a little room on either side where the view has it, else the span's start and as
// much of it as the view holds. The view moves no further than that.
int showSpan(int at, int seen, int start, int length)
{
    const int room = std::clamp((seen - length) / 2, 0, 4);
    const int from = start - room;
    const int to = start + std::min(length, seen) + room;
    if (from < at) return from;
    if (to > at + seen) return to - seen;
    return at;
}

// The scroll area round the content of a window larger than the screen's free area. It moves
// with its bars, the wheel and the focus, never with keys: a key that the control with the
// keyboard does not use reaches the window as it did before the window scrolled, and that
// control stays in view whatever key is pressed in it.
class ContentScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // The focus arrived at a control of the content: its start comes into view (its whole where
    // it fits) when the keyboard moved it there (Tab, Backtab, the Enter chain) or the window's
    // own code did. A press of the mouse (on the control or on a part of it, such as a grid's
    // rows) leaves the view as it is: the user pointed at what is seen, and the release that
    // follows must land on the same place of the control (a moved view would put another cell of
    // a grid under the pointer, and the click would pick nothing). The focus the window opens with
    // leaves the view at the window's top left. The window made active again (a click into it from
    // another window) gives the focus back to the control that had it: the view stays where the
    // user left it, unless the window's code moved the focus elsewhere meanwhile.
    void focusArrived(const QWidget& control, Qt::FocusReason reason)
    {
        const QWidget* had = std::exchange(hadFocus_, &control);
        if (std::exchange(opening_, false) && reason == Qt::ActiveWindowFocusReason) return;
        if (reason == Qt::MouseFocusReason) return;
        if (reason == Qt::ActiveWindowFocusReason && had == &control) return;
        showStart(control);
    }

    // A key is about to reach the control with the keyboard: a control out of view (the window
    // opened away from it, or the wheel moved the view) comes back into view first.
    void keyArriving(const QWidget& control)
    {
        const QRect r = placeOf(control);
        const QRect seen(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
        if (seen.contains(r) || (!fitsIn(r.size(), seen.size()) && seen.intersects(r))) return;
        showStart(control);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }

    // Tab and Backtab move the focus as in any window; the focus arriving shows the control
    // (focusArrived), and nothing scrolls after it.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    // Every showing of the window starts at its top left.
    void showEvent(QShowEvent* event) override
    {
        QScrollArea::showEvent(event);
        if (event->spontaneous()) return;
        opening_ = true;
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    }

private:
    QRect placeOf(const QWidget& control) const { return {control.mapTo(widget(), QPoint()), control.size()}; }

    void showStart(const QWidget& control)
    {
        const QRect r = placeOf(control);
        const QSize seen = viewport()->size();
        QScrollBar* across = horizontalScrollBar();
        QScrollBar* down = verticalScrollBar();
        across->setValue(showSpan(across->value(), seen.width(), r.x(), r.width()));
        down->setValue(showSpan(down->value(), seen.height(), r.y(), r.height()));
    }

    bool opening_ = true;
    // The control of the content the focus arrived at last (compared, never used).
    const QWidget* hadFocus_ = nullptr;
};

// The scroll area round the content of the window of a control of that content, or null.
ContentScroll* scrollOf(QWidget& control)
{
    auto* scroll = dynamic_cast<ContentScroll*>(contentScroll(*control.window()));
    return scroll && scroll->widget() && scroll->widget()->isAncestorOf(&control) ? scroll : nullptr;
}

// The window's content moved into a scroll area that becomes its one child: its layout, if it has
// one, with the controls it manages, and every other control in their stacking order. The window
// stays the top-level window of every control throughout, so the focus order is kept.
QScrollArea* scrollContent(QWidget& w, const QSize& designed, const QSize& room)
{
    const QList<QWidget*> children = w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QSize contentMax = w.maximumSize();
    auto* content = new QWidget(&w);
    content->setObjectName(QString::fromLatin1(ContentName));
    if (QLayout* layout = w.layout()) {
        content->setLayout(layout);
        content->setMinimumSize(w.minimumSize());
    } else {
        // Controls at fixed places need the whole designed area.
        content->setMinimumSize(designed);
    }
    content->setMaximumSize(contentMax);
    for (QWidget* child : children)
        if (!child->isWindow() && child->parentWidget() == &w) child->setParent(content);

    auto* scroll = new ContentScroll(&w);
    scroll->setObjectName(QString::fromLatin1(ScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    w.setMinimumSize(0, 0);
    auto* frame = new QVBoxLayout(&w);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);

    // Room for the scroll bar of one direction, so it does not cost the other direction a bar.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    QSize want = designed;
    if (designed.height() > room.height()) want.rwidth() += bar;
    if (designed.width() > room.width()) want.rheight() += bar;
    QSize most = contentMax;
    if (most.width() < QWIDGETSIZE_MAX) most.rwidth() = std::min(QWIDGETSIZE_MAX, most.width() + bar);
    if (most.height() < QWIDGETSIZE_MAX) most.rheight() = std::min(QWIDGETSIZE_MAX, most.height() + bar);
    w.setMaximumSize(most);
    w.resize(want.boundedTo(room));
    return scroll;
}

// The window's frame inside the area: where the window was put, or in the middle of the window
// under it (else of the area), moved in as far as it reaches out.
void placeWithin(QWidget& w, const QRect& area)
{
    const QSize outer = w.size() + FrameAllowance;
    QPoint at = w.pos();
    if (!w.testAttribute(Qt::WA_Moved)) {
        const QWidget* under = w.parentWidget() ? w.parentWidget()->window() : nullptr;
        const QPoint centre = under && under->isVisible() ? under->frameGeometry().center() : area.center();
        at = centre - QPoint(outer.width() / 2, outer.height() / 2);
    }
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - outer.height())));
    w.move(at);
}

}  // namespace

QRect availableArea(const QWidget& window)
{
    if (areaOverride()) return *areaOverride();
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

AvailableAreaOverride::AvailableAreaOverride(const QRect& area) : was_(areaOverride()) { areaOverride() = area; }

AvailableAreaOverride::~AvailableAreaOverride() { areaOverride() = was_; }

void placeWithinScreen(QWidget& w)
{
    const QRect area = availableArea(w);
    if (area.isEmpty()) return;
    w.resize(w.size().boundedTo(area.size() - FrameAllowance));
    w.move(area.x() + (area.width() - w.width() - FrameAllowance.width()) / 2,
           area.y() + (area.height() - w.height() - FrameAllowance.height()) / 2);
}

QScrollArea* fitWithinScreen(QWidget& w)
{
    const QRect area = availableArea(w);
    if (area.isEmpty()) return nullptr;
    const QSize room = (area.size() - FrameAllowance).expandedTo(QSize(1, 1));
    if (QLayout* layout = w.layout()) layout->activate();
    if (!w.testAttribute(Qt::WA_Resized)) {
        // The size showing gives the window, as it would give it.
        w.adjustSize();
        w.setAttribute(Qt::WA_Resized, false);
    }
    const QSize designed = w.size().expandedTo(w.minimumSize());
    QScrollArea* scroll = nullptr;
    if (!fitsIn(designed, room)) {
        // A layout that may shrink within the room needs no scrolling.
        if (w.layout() && fitsIn(w.minimumSize(), room)) w.resize(designed.boundedTo(room));
        else scroll = scrollContent(w, designed, room);
    }
    placeWithin(w, area);
    return scroll;
}

void focusArrived(QWidget& control, Qt::FocusReason reason)
{
    if (ContentScroll* scroll = scrollOf(control)) scroll->focusArrived(control, reason);
}

void keyArriving(QWidget& control)
{
    if (ContentScroll* scroll = scrollOf(control)) scroll->keyArriving(control);
}

QScrollArea* contentScroll(const QWidget& window)
{
    return window.findChild<QScrollArea*>(QString::fromLatin1(ScrollName), Qt::FindDirectChildrenOnly);
}

}  // namespace ui
