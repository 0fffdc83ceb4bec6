#include "trade/LineEntry.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "trade/StoreChecks.h"
#include "ui/Form.h"

#include <QLabel>
#include <QLineEdit>

namespace trade {

std::optional<LineItem> itemOfCodeBox(ui::Form& window, QLineEdit* codeBox, std::initializer_list<QWidget*> itemBoxes)
{
    const QString code = codeBox->text();
    auto item = ItemLookup(window.state().db()).item(code);
    if (item) return item;
    window.messages().notify(notValidItemCode(code), core::Style::Notice);
    codeBox->setFocus();
    codeBox->clear();
    for (QWidget* box : itemBoxes) {
        if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->clear();
        else if (auto* label = qobject_cast<QLabel*>(box)) label->clear();
    }
    return std::nullopt;
}

}  // namespace trade
