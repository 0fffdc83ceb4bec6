/*
 * Small helpers that keep hidden values and the controls they mirror in step. NameBox keeps commas
 * out of a line edit: a typed comma is swallowed with a notice, and commas in a pasted or dropped
 * edit are stripped. ActiveFlag mirrors two radio buttons as "0" or "1" in a hidden label.
 * wireStatusOptions ties a hidden status box holding "5", "6" or "7" to three radio buttons in
 * both directions.
 */
#include "accounts/WindowParts.h"

#include "accounts/ChartOfAccounts.h"
#include "core/MessageService.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace accounts {

// Parented to the box, the filter is deleted together with it.
NameBox::NameBox(QLineEdit* box, core::MessageService& messages) : QObject(box), box_(box), messages_(messages)
{
    box->installEventFilter(this);
    // Pasted or dropped text goes through the same rule as typed keys.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.contains(u',')) return;
        QString clean = text;
        clean.remove(u',');
        box_->setText(clean);
        // setText clears the modified flag, so the flag is set again to show a user edit.
        box_->setModified(true);  // the user's edit, tidied
        messages_.notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
    });
}

bool NameBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == u",") {
        messages_.notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
        // Returning true swallows the key, so the comma never reaches the box.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ActiveFlag::wire(QObject* context) const
{
    // The label follows the options whatever sets them: a click, the window or a put-back.
    QObject::connect(optInactive, &QRadioButton::toggled, context,
                     [label = lblCon](bool inactive) { label->setText(inactive ? QStringLiteral("1") : QStringLiteral("0")); });
}

void ActiveFlag::set(const QString& flag) const
{
    lblCon->setText(flag);
    // Any text that is not a nonzero number counts as active: "1" checks InActive, while "0" or
    // "x" checks Active.
    const bool inactive = flag.toInt() != 0;
    optInactive->setChecked(inactive);
    optActive->setChecked(!inactive);
}

void wireStatusOptions(QObject* context, QLineEdit* txtStatus, QRadioButton* option5, QRadioButton* option6,
                       QRadioButton* option7)
{
    // The box decides which option is checked; the three comparisons take the status text exactly.
    QObject::connect(txtStatus, &QLineEdit::textChanged, context, [=](const QString& s) {
        option5->setChecked(s == u"5");
        option6->setChecked(s == u"6");
        option7->setChecked(s == u"7");
    });
    // clicked is not emitted by setChecked, so the checks made above do not write back into the
    // box.
    QObject::connect(option5, &QRadioButton::clicked, context, [txtStatus] { txtStatus->setText(QStringLiteral("5")); });
    QObject::connect(option6, &QRadioButton::clicked, context, [txtStatus] { txtStatus->setText(QStringLiteral("6")); });
    QObject::connect(option7, &QRadioButton::clicked, context, [txtStatus] { txtStatus->setText(QStringLiteral("7")); });
}

}  // namespace accounts
