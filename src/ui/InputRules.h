#pragma once

class QApplication;

namespace ui {

// The input rules every window shares: one filter over the whole program, installed on the
// application object where the program (or a test program) starts, before any window is made,
// and gone with that object. A second call finds it there and adds nothing.
// - The wheel never changes a drop-down, date or number box the user has not opened, nor gives
//   it the focus: over such a box it scrolls the window round it, where the window scrolls, and
//   does nothing where it does not. A box in an opened list (a calendar's year) keeps it.
// - In a window that scrolls (fitWithinScreen), the view follows the focus and the keys as
//   ScreenFit.h says: the keyboard's moves bring a control into view, a click leaves the view
//   where it is.
void installInputRules(QApplication& app);

}  // namespace ui
