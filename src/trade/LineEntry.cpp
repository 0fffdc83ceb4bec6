/*
 * Helpers shared by the windows that enter memo and return lines. itemOfCodeBox looks the code
 * box's text up in the catalogue; on a miss it shows a notice, gives the box the focus and empties
 * it. showLineAmount fills the amount box with quantity times rate. fillProjectList loads the
 * projects into the list and adds a notice when there are none.
 */
#include "trade/LineEntry.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/Money.h"
#include "db/Tables.h"
#include "trade/StoreChecks.h"
#include "ui/Form.h"
#include "ui/PickList.h"

#include <QComboBox>
#include <QLineEdit>

namespace trade {

std::optional<LineItem> itemOfCodeBox(ui::Form& window, QLineEdit* codeBox)
{
    const QString code = codeBox->text();
    // A lookup builds its own ItemLookup over the window's connection, so nothing is cached
    // between calls.
    auto item = ItemLookup(window.state().db()).item(code);
    if (item) return item;
    window.messages().notify(notValidItemCode(code), core::Style::Notice);
    codeBox->setFocus();
    // The code box emptied: its entry shows a code of no item.
    codeBox->clear();
    return std::nullopt;
}

void showLineAmount(QLineEdit* amountBox, const QLineEdit* quantityBox, const QLineEdit* rateBox)
{
    // Nothing to work an amount out of: no amount, rather than a 0 nobody typed.
    if (quantityBox->text().isEmpty() && rateBox->text().isEmpty()) {
        amountBox->clear();
        return;
    }
    // If leadingValue or times fails, the box is emptied before the error is passed on to the
    // caller, so it never keeps an amount worked out from earlier figures.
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
    // Checked after the fill, so the notice appears only when the query returned no rows.
    if (list->count() == 0) window.messages().notify(QStringLiteral("No Project has been found."), core::Style::Notice);
}

}  // namespace trade
