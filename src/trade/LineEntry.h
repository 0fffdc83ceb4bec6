#pragma once
#include "trade/ItemLookup.h"

#include <initializer_list>
#include <optional>

class QComboBox;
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

// The project list of a memo or return window: every project in code order as "name, code" (the
// code kept in the item's data), the first one picked; "No Project has been found." without any.
void fillProjectList(ui::Form& window, QComboBox* list);

}  // namespace trade
