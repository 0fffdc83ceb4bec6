#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

namespace db {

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
class WriterTurn {
public:
    explicit WriterTurn(QString companyPath);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

    // Takes a ticket and waits for the turn. While earlier writers work, `keepWaiting` is asked
    // every few hundredths of a second; when it says false the ticket is given up and take()
    // returns false. Raises DbError when the turn file cannot be made or locked.
    bool take(const std::function<bool()>& keepWaiting);
    // Ends the turn, or gives up a ticket still waiting. Nothing when none is held.
    void release();
    bool held() const { return ticket_ >= 0; }

    // The turn file of a company file.
    static QString turnPath(const QString& companyPath);

private:
    void openFile();
    // True while a ticket below `ticket` is held by anyone else.
    bool earlierHeld(qint64 ticket) const;

    QString company_;
    int fd_ = -1;
    qint64 ticket_ = -1;
};

}  // namespace db
