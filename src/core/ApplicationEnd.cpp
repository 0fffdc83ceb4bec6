/*
 * Deletes objects still awaiting deferred deletion first, then blocks until every task of Qt's
 * global thread pool has finished.
 */
#include "core/ApplicationEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace core {

void endApplicationWork()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace core
