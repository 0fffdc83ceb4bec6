#pragma once
#include "ui/Widgets.h"

#include <QLineEdit>
#include <QRadioButton>

namespace trade {

// The payment mode of the memo and return windows: three options, Cash chosen, and the chosen
// mode's number in txtmop ("0"). They are kept hidden; the account list says how a bill is paid.
inline void buildPaymentModes(QWidget* frame, QRadioButton*& optCash, QRadioButton*& optCheque, QRadioButton*& optCard,
                              QLineEdit*& txtmop)
{
    const QRect none(0, 0, 0, 0);
    optCash = ui::placed<QRadioButton>(frame, "optCash", none, QStringLiteral("Cash"));
    optCash->setChecked(true);
    optCheque = ui::placed<QRadioButton>(frame, "optCheque", none, QStringLiteral("Cheque"));
    optCard = ui::placed<QRadioButton>(frame, "optCard", none, QStringLiteral("Card"));
    txtmop = ui::placed<QLineEdit>(frame, "txtmop", none, QStringLiteral("0"));
    ui::hideAll({optCash, optCheque, optCard, txtmop});
}

}  // namespace trade
