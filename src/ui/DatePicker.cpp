#include "ui/DatePicker.h"

#include "core/DateText.h"

#include <QDateEdit>
#include <QLocale>

namespace ui {

void setupDatePicker(QDateEdit* picker, const QString& displayFormat)
{
    picker->setLocale(QLocale::c());
    picker->setCalendarPopup(true);
    picker->setDateRange(core::DateText::minDate(), core::DateText::maxDate());
    picker->setDisplayFormat(displayFormat);
}

}  // namespace ui
