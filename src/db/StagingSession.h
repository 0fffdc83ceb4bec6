#pragma once
#include "db/Connection.h"

#include <QString>
#include <memory>

namespace db {

class FileBeside;

// Whose staging rows: the user who staged them and the window session they belong to. Every
// read, write and delete of staging rows names both, so two windows or program copies of one
// user never see or remove each other's lines. A rule class driven without a window (a test, a
// benchmark) may name the user alone: its rows then belong to the empty session, which no window
// holds.
struct StagingOwner {
    // Texts are kept non-null: the empty session is stored as an empty text, never as NULL.
    StagingOwner(const QString& byUser, const QString& inSession = QString())
        : user(byUser.isNull() ? QStringLiteral("") : byUser), session(inSession.isNull() ? QStringLiteral("") : inSession)
    {}
    StagingOwner(const char* byUser) : StagingOwner(QString::fromUtf8(byUser)) {}

    QString user;
    QString session;

    // "tuser = :stagingUser AND tSession = :stagingSession", the columns qualified with `alias`
    // when one is given; binds() gives the values.
    QString where(const QString& alias = QString()) const;
    Binds binds() const;
};

// The session of one window that stages lines: a key drawn when the window opens and a lock
// that says the session is alive for as long as the window is open.
//
// The lock is a small empty lock file beside the company file ("<company file>-session-<key>")
// that the session holds locked (a record lock of its open file description, the kind of lock
// the writers' turn file and the company file itself rely on, also in a shared folder). The
// operating system drops that lock when the program ends in any way, killed included, so a
// session whose lock can be taken by another program has ended; a session whose lock is held is
// alive, in this program or any other, on this machine or another one sharing the folder. No
// clock and no process number is compared. Lock files are opened as every file beside the
// company file is (FileBeside): never through a link and only when regular, and made with the
// company file's group and permission bits, so every user of the company file can tell whether
// a session is alive.
class StagingSession {
public:
    // Draws a new key and takes the session's lock; raises DbError when the lock file cannot be
    // made beside the company file.
    explicit StagingSession(const QString& companyPath);
    // Ends the session: its lock file goes and its lock is released.
    ~StagingSession();
    StagingSession(const StagingSession&) = delete;
    StagingSession& operator=(const StagingSession&) = delete;

    const QString& key() const { return key_; }
    StagingOwner owner(const QString& user) const { return {user, key_}; }

    // True when the session of `key` has ended: its lock file is gone, or nobody holds its lock
    // (the lock file is removed then). The empty key, which no window holds, has always ended,
    // as has a key of another shape (never looked for on disk). False while any program holds
    // the lock, and when the lock file cannot be opened or is no regular file (a link, a folder,
    // a pipe named so is left alone): an unknown session is kept.
    static bool ended(const QString& companyPath, const QString& key);

    // Removes the rows of `owner.user` in a staging table that belong to sessions of that user
    // which have ended, never those of `owner.session` or of a session that is alive, and the
    // lock files that sessions which ended left beside the company file. Never waits for the
    // company file: while another user or program holds it, or once it was found damaged, the
    // rows stay for a later clean-up. Returns the rows removed.
    static int removeEnded(Connection& c, const char* stagingTable, const StagingOwner& owner);
    // The same in every staging table, as `user` logs in: the rows of every session of the user
    // that has ended, and the lock files of ended sessions.
    static int removeEndedOf(Connection& c, const QString& user);

    // Removes every row of `owner`'s session in a staging table. A session with no row writes
    // nothing: even a delete that finds no row waits, outside a transaction, until every other
    // program's read of the company file (a long report's fill) has ended, and a window's Exit or
    // Cancel with nothing staged must not wait for that. On a connection that found the file
    // damaged nothing is removed (nothing more is written to it), so that Cancel and Exit still
    // end the window's work. Returns the rows removed.
    static int clear(Connection& c, const char* stagingTable, const StagingOwner& owner);
    // As clear(), but never waiting for the company file (Connection::NoWait), for a window that
    // closes or cancels: true when the session holds no row in the table afterwards (they were
    // removed, or there were none); false when the file was busy with another user or program at
    // that moment or was found damaged, and the rows stay. Raises DbError on any other failure.
    static bool clearNow(Connection& c, const char* stagingTable, const StagingOwner& owner);

    // The lock file of a session of a company file.
    static QString lockPath(const QString& companyPath, const QString& key);

private:
    QString company_;
    QString key_;
    // The open lock file, locked.
    std::unique_ptr<FileBeside> lock_;
};

}  // namespace db
