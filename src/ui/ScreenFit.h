#pragma once
#include <QRect>
#include <QSize>
#include <Qt>
#include <optional>

class QScrollArea;
class QWidget;

namespace ui {

// The room a window manager's frame and title bar take around a window: a window is kept this
// much smaller than the screen's free area.
inline constexpr QSize FrameAllowance(16, 48);

// The part of the screen a window may take: the available geometry of the screen it shows on
// (the screen less its panels and docks).
QRect availableArea(const QWidget& window);

// While it lives, every window takes `area` as its screen's free area (a test's small screen).
class AvailableAreaOverride {
public:
    explicit AvailableAreaOverride(const QRect& area);
    ~AvailableAreaOverride();
    AvailableAreaOverride(const AvailableAreaOverride&) = delete;
    AvailableAreaOverride& operator=(const AvailableAreaOverride&) = delete;

private:
    std::optional<QRect> was_;
};

// A main window: no larger than the free area, in its middle.
void placeWithinScreen(QWidget& window);

// A window about to be shown for the first time is kept within the free area, frame included.
// A window that fits keeps its size; one laid out by a layout that may shrink is made smaller;
// any other larger than the area gets its content inside a scroll area that fills the window.
// The controls keep their names and stay the window's descendants. Such a window opens at its top
// left; the focus moved to a control by the keyboard (Tab, Backtab, the Enter chain) or by the
// window's own code brings it into view, whole where it fits the view, else its start (top left);
// a control the user clicked (or a part of it, such as a grid's rows) leaves the view where it is,
// under the pointer. Keys never scroll the view, and a key pressed in a control out of view brings
// the control back first. Returns that scroll area, or null.
QScrollArea* fitWithinScreen(QWidget& window);

// How the view of a window that scrolls follows the focus and the keys, as said above: the input
// rules (InputRules.h) call these for every control; one of a window that does not scroll is left
// as it is.
// The focus arrived at `control` for `reason`.
void focusArrived(QWidget& control, Qt::FocusReason reason);
// A key (not a modifier alone) is about to reach `control`, which has the keyboard.
void keyArriving(QWidget& control);

// The scroll area fitWithinScreen() put round a window's content, or null.
QScrollArea* contentScroll(const QWidget& window);

}  // namespace ui
