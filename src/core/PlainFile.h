#pragma once
#include <QByteArray>
#include <QString>

namespace core {

// Reads a file that others can put in place (a report definition in the data folder, a file the
// program once wrote there): only a plain file is read. A link is not followed, and a pipe, a
// folder or a device under that name is refused at once (opened without waiting for a writer,
// never read), so nothing named like the file can hold the program.
struct PlainFile {
    enum class Refusal { None, Missing, Link, NotPlain, TooLarge, Unreadable };
    QByteArray bytes;
    Refusal refusal = Refusal::None;

    bool ok() const { return refusal == Refusal::None; }
    // At most `maxBytes` bytes; a larger file is refused as TooLarge.
    static PlainFile read(const QString& path, qint64 maxBytes);
};

}  // namespace core
