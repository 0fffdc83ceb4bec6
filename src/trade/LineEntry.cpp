#include "trade/LineEntry.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/Money.h"
#include "db/Tables.h"
#include "trade/StoreChecks.h"
#include "ui/Form.h"
#include "ui/PickList.h"
#include "ui/Proposals.h"

#include <QComboBox>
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
        if (auto* edit = qobject_cast<QLineEdit*>(box)) ui::Proposals::withdraw(edit);
        else if (auto* label = qobject_cast<QLabel*>(box)) label->clear();
    }
    return std::nullopt;
}

void showLineAmount(QLineEdit* amountBox, const QLineEdit* quantityBox, const QLineEdit* rateBox)
{
    try {
        const core::Money quantity = core::Money::leadingValue(quantityBox->text());
        const core::Money rate = core::Money::leadingValue(rateBox->text());
        amountBox->setText(quantity.times(rate).toPlainString());
    } catch (const core::Error&) {
        amountBox->clear();
        throw;
    }
}

void fillProjectList(ui::Form& window, QComboBox* list)
{
    ui::fillNameCodeList(
        list, window.state().db(),
        QStringLiteral("SELECT tProID, tProName FROM %1 ORDER BY tProID ASC").arg(QString::fromLatin1(db::tables::Project)), {},
        QStringLiteral("tProName"), QStringLiteral("tProID"));
    if (list->count() == 0) window.messages().notify(QStringLiteral("No Project has been found."), core::Style::Notice);
}

}  // namespace trade
