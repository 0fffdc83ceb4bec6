#pragma once
#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace testing_support {

// Another user of the same company file: `work` runs in a thread of its own on a connection of
// its own, opened there. A test holds its own writer inside its transaction (a store's
// beforeCommit), starts the other user with startAndAwaitLockWait(), lets its own writer commit
// and reads the other user's outcome with finish(). A writer that begins as a reader and then
// writes never waits: it ends at once, refused, which finish() reports.
class OtherUser {
public:
    using Work = std::function<void(db::Connection&)>;
    OtherUser(QString companyPath, QString dbPassword, Work work);
    // Waits for the work to end.
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    // Starts the work without waiting for anything.
    void start();
    // Starts the work and returns once it waits for the file's lock or has ended; false when
    // neither happened within a generous ceiling.
    bool startAndAwaitLockWait();
    // Waits at most `ms` for the work to end; false when it still runs.
    bool endsWithin(int ms);
    // Waits for the work to end: the text of what it raised, empty when it succeeded.
    QString finish();
    // True once the work has waited for another connection's lock.
    bool waited() const;

    struct State;

private:
    std::shared_ptr<State> s_;
};

}  // namespace testing_support
