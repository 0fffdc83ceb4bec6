#pragma once
#include <QString>

class QDateEdit;

namespace ui {

// A date picker as every window uses it: calendar popup, the window's display format, English
// month names, and the range 2000-01-01 .. 2099-12-31.
void setupDatePicker(QDateEdit* picker, const QString& displayFormat = QStringLiteral("dd-MMM-yy"));

}  // namespace ui
