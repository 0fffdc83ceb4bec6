#include "ui/ScreenFit.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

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

// Scrolls a control of the content into view: the whole control with a little room round it,
// or as much of it from its top left corner as the view holds.
void showWhole(QScrollArea& scroll, const QWidget& content, const QWidget& control)
{
    const int room = 4;
    QRect r(control.mapTo(&content, QPoint()), control.size());
    r.adjust(-room, -room, room, room);
    r.setSize(r.size().boundedTo(scroll.viewport()->size()));
    scroll.ensureVisible(r.center().x(), r.center().y(), r.width() / 2, r.height() / 2);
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

    auto* scroll = new QScrollArea(&w);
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

    // Tab, Enter or a move by code that gives the focus to a control out of view scrolls to it.
    QObject::connect(qApp, &QApplication::focusChanged, scroll,
                     [scroll, content = QPointer<QWidget>(content)](QWidget*, QWidget* now) {
                         if (now && content && content->isAncestorOf(now)) showWhole(*scroll, *content, *now);
                     });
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

QScrollArea* contentScroll(const QWidget& window)
{
    return window.findChild<QScrollArea*>(QString::fromLatin1(ScrollName), Qt::FindDirectChildrenOnly);
}

}  // namespace ui
