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
// focus and is emptied, and its entry with it (ui::Proposals).
std::optional<LineItem> itemOfCodeBox(ui::Form& window, QLineEdit* codeBox);

// Shows a line's amount, its quantity times its rate (the leading number of each box), in
// `amountBox`; none while both boxes are empty. A figure or amount past the amount limit leaves the box empty, never a figure of earlier
// boxes, and is refused with the amount limit's notice.
void showLineAmount(QLineEdit* amountBox, const QLineEdit* quantityBox, const QLineEdit* rateBox);

// The project list of a memo or return window: every project in code order as "name, code" (the
// code kept in the item's data), the first one picked; "No Project has been found." without any.
void fillProjectList(ui::Form& window, QComboBox* list);

}  // namespace trade
