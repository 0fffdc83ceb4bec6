#include "db/RawRows.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <sqlite3.h>

namespace db {

void RawRows::append(sqlite3_stmt* statement)
{
    for (int i = 0; i < columns_; ++i) {
        Cell cell{0, 0, Null};
        const int type = sqlite3_column_type(statement, i);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_column_int64(statement, i);
            std::memcpy(&cell.data, &n, sizeof n);
            cell.kind = Integer;
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(statement, i);
            std::memcpy(&cell.data, &d, sizeof d);
            cell.kind = Real;
            break;
        }
        case SQLITE_NULL: break;
        default: {
            // A text's bytes are its UTF-8 (the company file's own encoding: nothing converted).
            const bool text = type == SQLITE_TEXT;
            const char* bytes = text ? reinterpret_cast<const char*>(sqlite3_column_text(statement, i))
                                     : static_cast<const char*>(sqlite3_column_blob(statement, i));
            cell.length = std::uint32_t(sqlite3_column_bytes(statement, i));
            cell.data = bytes_.size();
            cell.kind = text ? Text : Blob;
            if (cell.length) bytes_.insert(bytes_.end(), bytes, bytes + cell.length);
            break;
        }
        }
        cells_.push_back(cell);
    }
}

QVariant RawRows::value(size_t row, int column) const
{
    if (column < 0 || column >= columns_ || row >= size()) return {};
    const Cell& cell = cells_[row * size_t(columns_) + size_t(column)];
    switch (cell.kind) {
    case Null: return QVariant(QMetaType::fromType<QString>());
    case Integer: {
        qint64 n;
        std::memcpy(&n, &cell.data, sizeof n);
        return QVariant(n);
    }
    case Real: {
        double d;
        std::memcpy(&d, &cell.data, sizeof d);
        return QVariant(d);
    }
    // An empty text is an empty text, not a null one; an empty blob reads as the driver gives it.
    case Text: return cell.length ? QString::fromUtf8(bytes_.data() + cell.data, qsizetype(cell.length)) : QStringLiteral("");
    case Blob: return cell.length ? QByteArray(bytes_.data() + cell.data, qsizetype(cell.length)) : QByteArray();
    }
    return {};
}

}  // namespace db
