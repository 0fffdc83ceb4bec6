/*
 * Shows the program's notices, questions and text prompts as Qt modal boxes over the active
 * window. An int style picks the icon and buttons, and the clicked button becomes a core::Answer.
 * Each box is paired with a KeyboardReturn so that the window under it is active again once the
 * box closes.
 */
#include "ui/QtMessageService.h"

#include "ui/KeyboardReturn.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace ui {
namespace {

QMessageBox::Icon iconOf(int style)
{
    // Only bits 0x70 pick the icon. For example, style 36 gives 36 & 0x70 = 32, so Question; an
    // unlisted value shows no icon.
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

void QtMessageService::notify(const QString& text, int style)
{
    QMessageBox box(iconOf(style), title(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // names in the text show as typed, never as markup
    // Made before exec and ended when the function returns, after the box has closed.
    const KeyboardReturn back(box.parentWidget());
    box.exec();
}

int QtMessageService::ask(const QString& text, int style)
{
    // For example, style 36 gives 36 & 0x0F = 4, so a Yes/No box.
    const bool yesNo = (style & 0x0F) == 4;
    QMessageBox box(iconOf(style), title(), text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (yesNo) box.setDefaultButton((style & core::Style::SecondDefault) ? QMessageBox::No : QMessageBox::Yes);
    const KeyboardReturn back(box.parentWidget());
    const int r = box.exec();
    // An Ok-only box answers Ok however it was closed.
    if (!yesNo) return core::Answer::Ok;
    return r == QMessageBox::Yes ? core::Answer::Yes : core::Answer::No;
}

std::optional<QString> QtMessageService::prompt(const QString& text, const QString& initial)
{
    bool ok = false;
    QWidget* under = QApplication::activeWindow();
    const KeyboardReturn back(under);
    QString r = QInputDialog::getText(under, title(), text, QLineEdit::Normal, initial, &ok);
    // Cancel yields nothing, unlike an empty text that was accepted.
    if (!ok) return std::nullopt;
    return r;
}

}  // namespace ui
