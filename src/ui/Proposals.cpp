#include "ui/Proposals.h"

#include "ui/Form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>

namespace ui {

namespace {

// The flag of a box that has no modified flag of its own.
constexpr const char* UserEntry = "korvanaUserEntry";
// The text of the user's edit of a line edit whose change is still to be told.
constexpr const char* Edited = "korvanaEdited";

void setUserEntry(QWidget* box, bool user) { box->setProperty(UserEntry, user); }

// Chooses the entry of a list that shows `text`; none (blank) when the list does not offer it.
void choose(QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text, Qt::MatchExactly)); }

}  // namespace

QString Proposals::Key::id() const
{
    // The row's key and the parts, told apart whatever they hold.
    return (row ? QStringLiteral("R%1:").arg(row->size()) + *row : QStringLiteral("N:")) + u'\x1f' + parts;
}

Proposals::Proposals(Form* window) : QObject(window), window_(window) {}

void Proposals::watch(QLineEdit* codeBox, std::initializer_list<QWidget*> boxes, LookUp lookUp, std::function<QString()> keyParts)
{
    codeBox_ = codeBox;
    lookUp_ = std::move(lookUp);
    keyParts_ = std::move(keyParts);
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
            // A box that completes what the user types from its list (a serial box) writes the
            // completion after the edit, as a change of its own, from a handler the box connects
            // as it takes the focus (so after this one): the completed text is the user's entry
            // too, marked once the key that typed it has been handled.
            if (QCompleter* completer = edit->completer())
                connect(
                    completer, qOverload<const QString&>(&QCompleter::highlighted), this,
                    [edit = QPointer<QLineEdit>(edit)] {
                        if (edit) edit->setModified(true);
                    },
                    Qt::QueuedConnection);
        } else if (auto* list = qobject_cast<QComboBox*>(box)) {
            connect(list, &QComboBox::currentIndexChanged, this, [list] { setUserEntry(list, false); });
            connect(list, &QComboBox::activated, this, [list] { setUserEntry(list, true); });
        } else if (auto* option = qobject_cast<QAbstractButton*>(box)) {
            connect(option, &QAbstractButton::toggled, this, [option] { setUserEntry(option, false); });
            connect(option, &QAbstractButton::clicked, this, [option] { setUserEntry(option, true); });
        }
    }
}

void Proposals::workOut(QLineEdit* box, std::function<void()> work) { workedOut_.append({box, std::move(work)}); }

bool Proposals::typedIn(const QWidget* box)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->isModified();
    return box->property(UserEntry).toBool();
}

bool Proposals::anyTyped() const
{
    for (const QPointer<QWidget>& box : boxes_)
        if (box && typedIn(box)) return true;
    for (const Draft& draft : drafts_)
        if (!draft.isEmpty()) return true;
    return false;
}

void Proposals::clearTyping(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->setModified(false);
    else setUserEntry(box, false);
}

void Proposals::clearAllTyping()
{
    for (const QPointer<QWidget>& box : boxes_)
        if (box) clearTyping(box);
}

void Proposals::keepTyping(QComboBox* box, const std::function<void()>& rewrite)
{
    const QString shown = box->currentText();
    const bool typed = typedIn(box);
    rewrite();
    if (typed && box->currentIndex() >= 0 && box->currentText() == shown) setUserEntry(box, true);
}

Proposals::Draft Proposals::typedDraft() const
{
    Draft draft;
    for (const QPointer<QWidget>& box : boxes_) {
        if (!box || !typedIn(box)) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(box.data())) draft.append({box, edit->text()});
        else if (auto* list = qobject_cast<QComboBox*>(box.data())) draft.append({box, list->currentText()});
        else if (auto* option = qobject_cast<QAbstractButton*>(box.data())) draft.append({box, option->isChecked()});
    }
    return draft;
}

void Proposals::keepDraft()
{
    if (!shown_) return;
    const Draft draft = typedDraft();
    if (draft.isEmpty()) drafts_.remove(shown_->id());
    else drafts_.insert(shown_->id(), draft);
}

void Proposals::write(const Proposal& proposal)
{
    // Options set last: setting one of a group unsets the others, never the other way round.
    QList<QAbstractButton*> set;
    for (const QPointer<QWidget>& box : boxes_) {
        if (!box) continue;
        const QVariant value = proposal.value(box.data());
        if (auto* edit = qobject_cast<QLineEdit*>(box.data())) {
            edit->setText(value.toString());
        } else if (auto* label = qobject_cast<QLabel*>(box.data())) {
            label->setText(value.toString());
        } else if (auto* list = qobject_cast<QComboBox*>(box.data())) {
            if (value.isValid()) choose(list, value.toString());
            else list->setCurrentIndex(list->count() > 0 ? 0 : -1);
        } else if (auto* option = qobject_cast<QAbstractButton*>(box.data())) {
            if (value.toBool()) set.append(option);
            else option->setChecked(false);
        }
    }
    for (QAbstractButton* option : set) option->setChecked(true);
    // What the program wrote is its own, also where the box showed the same before.
    clearAllTyping();
}

void Proposals::putBack(const Draft& draft)
{
    for (const auto& [box, value] : draft) {
        if (!box) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(box.data())) {
            edit->setText(value.toString());
            edit->setModified(true);
        } else if (auto* list = qobject_cast<QComboBox*>(box.data())) {
            const int at = list->findText(value.toString(), Qt::MatchExactly);
            if (at < 0) continue;  // no longer offered: the proposal stands
            list->setCurrentIndex(at);
            setUserEntry(list, true);
        } else if (auto* option = qobject_cast<QAbstractButton*>(box.data())) {
            option->setChecked(value.toBool());
            setUserEntry(option, true);
        }
    }
}

bool Proposals::refresh(By by)
{
    if (!codeBox_ || !lookUp_) return false;
    const Asked asked{codeBox_->text(), keyParts_ ? keyParts_() : QString(), by};
    if (asked_ == asked) return false;
    Found found = lookUp_(asked.code, by);
    asked_ = asked;
    const Key key{found.row, asked.parts};
    if (shown_ == key && by_ == by) return false;

    keepDraft();
    const Draft draft = drafts_.value(key.id());
    // Nothing is worked out from boxes half written, and nothing the boxes' change rules say
    // comes between: the boxes are worked out once at the end.
    window_->keys().quietly([&] {
        if (found.apply) found.apply();
        write(found.proposal);
        putBack(draft);
    });
    shown_ = key;
    by_ = by;
    // A figure that cannot be worked out (beyond the amount limit) is said and leaves its box
    // empty; what changed the key goes on (a memo picked still shows that memo's stored return).
    for (const auto& [box, work] : workedOut_)
        if (box && !typedIn(box)) window_->guarded(work);
    return true;
}

void Proposals::startEntry()
{
    drafts_.clear();
    shown_.reset();
    asked_.reset();
    by_ = By::Lookup;
    clearAllTyping();
}

}  // namespace ui
