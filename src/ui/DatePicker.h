#pragma once
#include <QEvent>
#include <QString>
#include <functional>

class QDateEdit;

namespace ui {

// A date picker as every window uses it: calendar popup, the window's display format, English
// month names, and the range 2000-01-01 .. 2099-12-31.
void setupDatePicker(QDateEdit* picker, const QString& displayFormat = QStringLiteral("dd-MMM-yy"));

// Runs `action` on every click on the picker, also one that changes no date: on its text field
// or on its arrow. `on` is the half of the click that counts (the press or the release).
void onPickerClick(QDateEdit* picker, std::function<void()> action, QEvent::Type on = QEvent::MouseButtonRelease);

}  // namespace ui
