#include "db/RawRows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {

// True when the database's conversion of a stored text gives what QString::fromUtf8 gives: the
// bytes are valid UTF-8 and hold neither U+FFFE nor U+FFFF, which the database turns into U+FFFD.
bool readsAlike(const char* bytes, std::uint32_t length)
{
    const QByteArrayView text(bytes, qsizetype(length));
    if (!text.isValidUtf8()) return false;
    for (qsizetype at = text.indexOf('\xef'); at >= 0 && at + 2 < text.size(); at = text.indexOf('\xef', at + 1))
        if (text[at + 1] == '\xbf' && (text[at + 2] == '\xbe' || text[at + 2] == '\xbf')) return false;
    return true;
}

}  // namespace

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
            cell.kind = text ? Text : Blob;
            // A text that is no valid UTF-8 (a file from elsewhere), or holds a character the
            // database reads otherwise, is converted as the driver's reading converts it, by the
            // database itself: its characters are the same whichever way it is read. Such a text
            // is rare; any other is only copied.
            if (text && cell.length && !readsAlike(bytes, cell.length)) {
                bytes = static_cast<const char*>(sqlite3_column_text16(statement, i));
                cell.length = std::uint32_t(sqlite3_column_bytes16(statement, i));
                cell.kind = Utf16;
            }
            cell.data = bytes_.size();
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
    case Utf16: {
        QString s(qsizetype(cell.length / sizeof(QChar)), Qt::Uninitialized);
        std::memcpy(s.data(), bytes_.data() + cell.data, size_t(s.size()) * sizeof(QChar));
        return s;
    }
    case Blob: return cell.length ? QByteArray(bytes_.data() + cell.data, qsizetype(cell.length)) : QByteArray();
    }
    return {};
}

}  // namespace db
