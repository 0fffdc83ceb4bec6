#include "transfer/TransferSource.h"

#include "db/Connection.h"

namespace transfer {

TransferSource TransferSource::open(const QString& path, const QString& password)
{
    TransferSource s;
    s.db = db::Connection::openReadOnly(path, password);
    s.order = dateOrderOf(*s.db);
    return s;
}

}  // namespace transfer
