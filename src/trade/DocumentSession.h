#pragma once
#include "db/StagingSession.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

class QWidget;

namespace core {
class AppState;
class MessageService;
}  // namespace core

namespace trade {

// The window session of a memo or return window (db::StagingSession) and what the window's
// Cancel and Exit (Esc and the close box go through Exit) do with the lines it staged.
//
// Both ask first while they would drop what Save has not stored: the lines of a new document,
// or an edit that no longer shows the stored document as it was loaded. No is the answer Enter
// gives. With nothing to lose they act at once.
//
// Neither waits for the company file. The session's rows are removed at once when the file is
// free. When another user or program holds it, Exit leaves them to the clean-up of ended
// sessions (db::StagingSession::removeEnded, run when the user next logs in to the company or
// opens such a window), and Cancel goes on in a fresh session, the old one ended. Nobody's work
// reads the rows of another session, so rows left behind block no one meanwhile.
class DocumentSession {
public:
    DocumentSession(core::AppState& state, core::MessageService& messages, const char* stagingTable);
    ~DocumentSession();
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // Draws the window's session as the window loads, then removes the rows the user left in
    // sessions of this staging table that have ended.
    void start();
    // Whose rows the window's are: the user's in this session. core::Error when the window has
    // no session (it could not start one).
    db::StagingOwner owner() const;

    // What the window holds: `document` names it as the question does ("the new memo", "the memo
    // S240315001"), `lines` counts the lines its grid shows, and `shown` is what it shows of the
    // document (shownTexts of the line grid and the boxes Save reads).
    struct Held {
        QString document;
        bool editing = false;
        int lines = 0;
        QStringList shown;
    };
    // An edit has loaded a stored document, which the window now shows as `shown`: the edit's
    // changes are what differs from it.
    void editLoaded(QStringList shown);

    enum class Step { Cancel, Exit };
    // True when `step` may go on: nothing that Save has not stored would be dropped, or the user
    // answered Yes to dropping it.
    bool mayDrop(Step step, const Held& held) const;

    // Cancel: the session's lines go, without waiting for the company file (see above).
    void dropLines();
    // Exit: the same, and the session ends with the window.
    void close();

    // What the controls show: a text per control (a pick list: its text; an option or tick box:
    // its state; a date box: its date), and for a grid its size, then a text per cell, row by
    // row. Two readings differ exactly when something shown changed.
    static QStringList shownTexts(std::initializer_list<const QWidget*> controls);

private:
    // The question `step` asks before dropping `held`.
    static QString question(Step step, const Held& held);

    core::AppState& state_;
    core::MessageService& messages_;
    const char* table_;
    std::unique_ptr<db::StagingSession> session_;
    QStringList loaded_;  // what the edit showed as it loaded the stored document
};

}  // namespace trade
