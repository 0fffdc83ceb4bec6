/*
 * Implements the window session of a memo or return window. start draws a db::StagingSession on
 * the company file and clears the rows that ended sessions of the staging table left behind.
 * owner() ties rows to the current user in that session. mayDrop asks only when Cancel or Exit
 * would lose something: an edit that differs from what editLoaded recorded, or new lines.
 * dropLines then clears the rows and moves to a fresh session when it cannot. close clears them
 * and ends the session whatever happens. shownTexts turns controls into text lists that two
 * readings can compare.
 */
#include "trade/DocumentSession.h"

#include "core/AppState.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "db/Connection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace trade {

// Only the pointer to the staging table name is kept, so that text must live as long as the
// session.
DocumentSession::DocumentSession(core::AppState& state, core::MessageService& messages, const char* stagingTable)
    : state_(state), messages_(messages), table_(stagingTable)
{}

DocumentSession::~DocumentSession() = default;

void DocumentSession::start()
{
    // The session is drawn before removeEnded runs, because owner() throws while there is none.
    session_ = std::make_unique<db::StagingSession>(state_.db().path());
    db::StagingSession::removeEnded(state_.db(), table_, owner());
}

db::StagingOwner DocumentSession::owner() const
{
    if (!session_) throw core::Error(QStringLiteral("The window could not start its session. Close it and open it again."));
    return session_->owner(state_.CurrentUser);
}

void DocumentSession::editLoaded(QStringList shown) { loaded_ = std::move(shown); }

bool DocumentSession::mayDrop(Step step, const Held& held) const
{
    // A new memo with 0 lines, or an edit whose shown texts equal the loaded ones, has nothing to
    // lose and passes without a question.
    const bool losing = held.editing ? held.shown != loaded_ : held.lines > 0;
    if (!losing) return true;
    // Only Yes lets the step go on; the SecondDefault style makes No the answer that Enter gives.
    return messages_.ask(question(step, held), core::Style::Question | core::Style::SecondDefault) == core::Answer::Yes;
}

QString DocumentSession::question(Step step, const Held& held)
{
    const QString then = step == Step::Cancel ? QStringLiteral("cancel") : QStringLiteral("close the window");
    if (held.editing) return QStringLiteral("Drop the changes to %1 and %2?").arg(held.document, then);
    // For example, 1 line gives "Drop the line of the new memo and cancel?", and 3 give "Drop the
    // 3 lines of the new memo and close the window?".
    const QString lines = held.lines == 1 ? QStringLiteral("the line") : QStringLiteral("the %1 lines").arg(held.lines);
    return QStringLiteral("Drop %1 of %2 and %3?").arg(lines, held.document, then);
}

void DocumentSession::dropLines()
{
    // clearNow returns true when the rows are gone, and the session then stays as it is.
    if (db::StagingSession::clearNow(state_.db(), table_, owner())) return;
    // The file is busy with another user or program, or was found damaged: the lines stay with
    // this session, which ends, and the window goes on in a fresh one.
    session_ = std::make_unique<db::StagingSession>(state_.db().path());
}

void DocumentSession::close()
{
    // A second close, or a close after start failed, finds no session and does nothing.
    if (!session_) return;
    // The session ends whatever the removal meets: rows it leaves are then an ended session's.
    const std::unique_ptr<db::StagingSession> ending = std::move(session_);
    db::StagingSession::clearNow(state_.db(), table_, ending->owner(state_.CurrentUser));
}

QStringList DocumentSession::shownTexts(std::initializer_list<const QWidget*> controls)
{
    QStringList texts;
    for (const QWidget* w : controls) {
        if (const auto* grid = qobject_cast<const QTableWidget*>(w)) {
            // Its size first, then each cell as a text of its own.
            texts << QStringLiteral("%1x%2").arg(grid->rowCount()).arg(grid->columnCount());
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c) {
                    const QTableWidgetItem* cell = grid->item(r, c);
                    // A cell with no item reads as an empty text, the same as an empty cell.
                    texts << (cell ? cell->text() : QString());
                }
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            texts << edit->text();
        } else if (const auto* list = qobject_cast<const QComboBox*>(w)) {
            texts << list->currentText();
        } else if (const auto* date = qobject_cast<const QDateTimeEdit*>(w)) {
            // An ISO text compares the same whatever display format the box uses.
            texts << date->dateTime().toString(Qt::ISODate);
        } else if (const auto* option = qobject_cast<const QAbstractButton*>(w)) {
            texts << (option->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            texts << label->text();
        } else {
            // Any other kind of control still adds one empty text, so each position in the list
            // stays tied to the same control.
            texts << QString();
        }
    }
    return texts;
}

}  // namespace trade
