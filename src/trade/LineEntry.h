#pragma once
#include "trade/ItemLookup.h"

#include <initializer_list>
#include <optional>

class QLineEdit;
class QWidget;

namespace ui {
class Form;
}

namespace trade {

// The catalogue item a line's code box names, for the windows that enter memo and return lines.
// An unknown code is refused with " '<code>' is not valid Item Code": the code box keeps the
// focus and is emptied with the item's boxes and labels.
std::optional<LineItem> itemOfCodeBox(ui::Form& window, QLineEdit* codeBox, std::initializer_list<QWidget*> itemBoxes);

}  // namespace trade
