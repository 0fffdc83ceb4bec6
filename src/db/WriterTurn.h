#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace db {

class FileBeside;

// The turn of the writers of one company file, in order of arrival, among every connection and
// program copy that writes the file. SQLite lets waiting writers poll for its write lock, and the
// one that happens to poll first after a commit wins it: a writer that waited through a long
// report fill could lose its turn to a fill that began just after. So a writer takes a ticket
// before it begins its transaction and begins once every earlier ticket is over.
//
// The tickets live beside the company file in "<company file>-turn": the file holds the next
// ticket number (8 bytes at its start, changed under a lock of its first byte), and a ticket is
// held as a lock of one byte of its own far past the counter. The locks belong to the connection's
// open file description (open-file-description locks), so two connections of one program take
// turns as two programs do, and the system lets a ticket go when its program ends, however it
// ends: a killed writer never blocks the others. A writer whose ticket is t has its turn when no
// ticket below t is held. The numbers start again from 0 whenever nobody holds a ticket.
//
// The turn file is opened as every file beside the company file is (FileBeside): never through a
// link, only when it is a regular file, and made with the company file's group and permission
// bits, so whoever may write the company file may take a turn. A turn file with a second name (a
// hard-link copy of the folder) is replaced by a fresh one of its own, never opened. A user who may not open an
// existing turn file for writing still writes: without a ticket, waiting on the database's own
// lock as any writer does, so only that user's place in the order is lost.
class WriterTurn {
public:
    explicit WriterTurn(QString companyPath);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

    // Takes a ticket and waits for the turn. While another writer takes its ticket or earlier
    // writers work, `keepWaiting` is asked every few hundredths of a second; when it says false
    // the ticket (or the wait for one) is given up and take() returns false. True without a
    // ticket when this user may not open the turn file. Raises DbError, nothing written, when
    // the turn file is a symbolic link or not a regular file, or cannot be made, replaced, read
    // or locked.
    bool take(const std::function<bool()>& keepWaiting);
    // Ends the turn, or gives up a ticket still waiting. Nothing when none is held.
    void release();
    bool held() const { return ticket_ >= 0; }

    // The turn file of a company file.
    static QString turnPath(const QString& companyPath);

    // Runs while a writer of this program holds the counter's lock, before it draws its ticket
    // (tests stop a writer there); empty otherwise.
    static std::function<void()> insideCounterLock;

private:
    // Opens the turn file, again when the one open is no longer the file its name names. False
    // when this user may not open the turn file.
    bool openFile();
    // True while a ticket below `ticket` is held by anyone else.
    bool earlierHeld(qint64 ticket) const;
    // Draws the next ticket and holds it; the counter's lock is held.
    qint64 drawTicket();
    // Takes the counter's lock, draws a ticket (ticket_) and lets the lock go; false when
    // `keepWaiting` gave up the wait for the lock.
    bool drawInTurnFile(const std::function<bool()>& keepWaiting);

    QString company_;
    std::unique_ptr<FileBeside> file_;
    int fd_ = -1;
    qint64 ticket_ = -1;
};

}  // namespace db
