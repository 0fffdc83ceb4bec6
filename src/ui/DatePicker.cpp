/*
 * Sets up date pickers the same way in every window and attaches click actions to them through an
 * event filter that watches both the picker and its inner text field.
 */
#include "ui/DatePicker.h"

#include "core/DateText.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>

namespace ui {

void setupDatePicker(QDateEdit* picker, const QString& displayFormat)
{
    // The C locale gives English month names for the MMM format whatever the system language is.
    picker->setLocale(QLocale::c());
    picker->setCalendarPopup(true);
    picker->setDateRange(core::DateText::minDate(), core::DateText::maxDate());
    picker->setDisplayFormat(displayFormat);
}

namespace {
class PickerClick : public QObject {
public:
    PickerClick(QObject* owner, std::function<void()> action, QEvent::Type on)
        : QObject(owner), action_(std::move(action)), on_(on)
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == on_) action_();
        // Returning false lets the click go on to the picker, so it still opens and edits as
        // usual.
        return false;
    }

private:
    std::function<void()> action_;
    QEvent::Type on_;
};
}  // namespace

void onPickerClick(QDateEdit* picker, std::function<void()> action, QEvent::Type on)
{
    // A click lands on the picker's text field or on its arrow: both count.
    auto* filter = new PickerClick(picker, std::move(action), on);
    picker->installEventFilter(filter);
    if (auto* field = picker->findChild<QLineEdit*>()) field->installEventFilter(filter);
}

}  // namespace ui
