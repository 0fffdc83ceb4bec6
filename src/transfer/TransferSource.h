#pragma once
#include "transfer/TableCopy.h"

#include <QString>
#include <memory>

namespace transfer {

// The source file of a data transfer, open for reading only, and how it keeps its dates.
struct TransferSource {
    std::shared_ptr<db::Connection> db;
    DateOrder order = DateOrder::YearFirst;

    // Opens the file with the checks of opening a company (present, an SQLite file of this
    // program's schema or an older one, the password) but read-only (db::Connection::
    // openReadOnly: an older file is read through an upgraded copy), and checks that every
    // table a command copies is a plain table of the company's shape (the same columns of the
    // same types, none computed) and that the file holds no trigger; raises core::Error with
    // the reason.
    static TransferSource open(const QString& path, const QString& password, db::Connection& company);
};

}  // namespace transfer
