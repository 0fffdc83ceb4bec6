#include "ui/Proposals.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace ui {

namespace {

// The flag of a box that has no modified flag of its own.
constexpr const char* UserEntry = "korvanaUserEntry";
// The text of the user's edit of a line edit whose change is still to be told.
constexpr const char* Edited = "korvanaEdited";

void setUserEntry(QWidget* box, bool user) { box->setProperty(UserEntry, user); }

}  // namespace

Proposals::Proposals(QObject* parent) : QObject(parent) {}

void Proposals::watch(std::initializer_list<QWidget*> boxes)
{
    for (QWidget* box : boxes) {
        boxes_.append(box);
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            // The user's edit is told first (textEdited), then the change of the text; a change
            // told without an edit before it is the program's. A box may tidy the text the user
            // edited before the edit's own change is told: that change in between is left alone.
            connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) { edit->setProperty(Edited, text); });
            connect(edit, &QLineEdit::textChanged, this, [edit](const QString& text) {
                const QVariant edited = edit->property(Edited);
                if (!edited.isValid()) {
                    edit->setModified(false);
                } else if (edited.toString() == text) {
                    edit->setProperty(Edited, QVariant());
                    edit->setModified(true);
                }
            });
        } else if (auto* list = qobject_cast<QComboBox*>(box)) {
            connect(list, &QComboBox::currentIndexChanged, this, [list] { setUserEntry(list, false); });
            connect(list, &QComboBox::activated, this, [list] { setUserEntry(list, true); });
        } else if (auto* option = qobject_cast<QAbstractButton*>(box)) {
            connect(option, &QAbstractButton::toggled, this, [option] { setUserEntry(option, false); });
            connect(option, &QAbstractButton::clicked, this, [option] { setUserEntry(option, true); });
        }
    }
}

bool Proposals::typedIn(const QWidget* box)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->isModified();
    return box->property(UserEntry).toBool();
}

bool Proposals::anyTyped() const
{
    for (const QPointer<QWidget>& box : boxes_)
        if (box && typedIn(box)) return true;
    return false;
}

void Proposals::forgetTyping()
{
    for (const QPointer<QWidget>& box : boxes_) {
        if (!box) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(box.data())) edit->setModified(false);
        else setUserEntry(box, false);
    }
}

void Proposals::propose(QLineEdit* box, const QString& text)
{
    if (!typedIn(box)) box->setText(text);
}

void Proposals::withdraw(QLineEdit* box) { propose(box, QString()); }

void Proposals::startEntry(Typing typing)
{
    if (typing == Typing::Forget) forgetTyping();
    standForNone();
    row_.reset();
    shownRow_ = false;
    setAside_.reset();
}

Proposals::Entry Proposals::typedEntry() const
{
    Entry entry;
    for (const QPointer<QWidget>& box : boxes_) {
        if (!box || !typedIn(box)) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(box.data())) entry.append({box, edit->text()});
        else if (auto* list = qobject_cast<QComboBox*>(box.data())) entry.append({box, list->currentText()});
        else if (auto* option = qobject_cast<QAbstractButton*>(box.data())) entry.append({box, option->isChecked()});
    }
    return entry;
}

void Proposals::putBack(const Entry& entry)
{
    for (const auto& [box, value] : entry) {
        if (!box || typedIn(box)) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(box.data())) {
            edit->setText(value.toString());
            edit->setModified(true);
        } else if (auto* list = qobject_cast<QComboBox*>(box.data())) {
            const int at = list->findText(value.toString());
            if (at < 0) continue;  // no longer offered
            list->setCurrentIndex(at);
            setUserEntry(list, true);
        } else if (auto* option = qobject_cast<QAbstractButton*>(box.data())) {
            option->setChecked(value.toBool());
            setUserEntry(option, true);
        }
    }
}

void Proposals::lookedUp(const QString& code, const std::optional<QString>& row, By by)
{
    if (row && row != row_) {
        // A new entry's typing waits while a stored row is shown whole.
        if (!shownRow_ && !setAside_ && anyTyped()) setAside_ = typedEntry();
        forgetTyping();
    }
    if (!row && shownRow_ && setAside_) {
        // The typing is the new entry's again, whatever stored row was shown meanwhile.
        putBack(*setAside_);
        setAside_.reset();
        row_.reset();
    }
    if (row) row_ = row;
    shownRow_ = row.has_value();
    shown_ = code;
    by_ = by;
}

void Proposals::standForNone()
{
    shown_.reset();
    by_ = By::Lookup;
}

bool Proposals::lookupDue(const QString& code) const { return shown_ != code || by_ != By::Lookup; }

}  // namespace ui
