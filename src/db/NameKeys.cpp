#include "db/NameKeys.h"

#include "core/TextHelpers.h"
#include "db/SqlText.h"

#include <QHash>
#include <QSet>
#include <map>
#include <stdexcept>
#include <string_view>

namespace db::NameKeys {

QString keyColumn(const QString& column) { return column + QStringLiteral("Key"); }

const Named* find(const char* table, const QString& column)
{
    for (const Named& n : all)
        if (std::string_view(n.table) == table && column.compare(QLatin1String(n.column), Qt::CaseInsensitive) == 0) return &n;
    return nullptr;
}

Row withKeys(const char* table, const Row& values)
{
    Row out = values;
    for (const auto& [column, value] : values) {
        const Named* named = find(table, column);
        if (!named) continue;
        const QString key = keyColumn(QLatin1String(named->column));
        bool written = false;
        for (const auto& v : values) written = written || v.first.compare(key, Qt::CaseInsensitive) == 0;
        if (!written) out.append({key, value.isNull() ? value : QVariant(core::nameKey(value.toString()))});
    }
    return out;
}

namespace {

// What a name column names: the kind its repairs are told as. Names of one kind are one name
// wherever they stand (a sale line's serial is the piece of a purchase line).
QString kindOf(const Named& n)
{
    const std::string_view column(n.column);
    if (column == "tDesc") return QStringLiteral("serial");
    if (column == "tGroupName") return QStringLiteral("category");
    return QStringLiteral("unit");
}

void appendCodePoint(QString& out, char32_t u)
{
    if (QChar::requiresSurrogates(u)) {
        out += QChar(QChar::highSurrogate(u));
        out += QChar(QChar::lowSurrogate(u));
    } else {
        out += QChar(static_cast<char16_t>(u));
    }
}

// The private characters that stand for the bytes of a broken character in a name's grouping
// form (U+10FE00 + the byte): no text the program writes holds them beside a broken character.
constexpr char32_t EscapedByte = 0x10FE00;

// The text of stored bytes as the program reads them. A broken character -- a byte that begins a
// character followed by fewer continuation bytes than it announces (a character cut after one,
// two or three of its bytes), a sequence that is no character (an overlong form, half of a
// surrogate pair, past U+10FFFF), a continuation byte that follows nothing -- takes its first byte
// and the continuation bytes after it, up to the length the first announces, and is read as one
// U+FFFD. With `escaped` each of its bytes is a private character of its own instead, so that
// texts broken in different bytes stay apart. `broken` tells whether there was one.
QString readBytes(const QByteArray& bytes, bool escaped, bool& broken)
{
    QString out;
    out.reserve(bytes.size());
    broken = false;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const auto continuation = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
    for (qsizetype i = 0, n = bytes.size(); i < n;) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += QChar(lead);
            ++i;
            continue;
        }
        // The continuation bytes the lead announces, and the range of the first of them that
        // makes a character (no overlong form, no surrogate, nothing past U+10FFFF).
        int announced = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t u = 0;
        bool valid = true;
        if (lead >= 0xC0 && lead <= 0xDF) {
            announced = 1;
            u = lead & 0x1F;
            valid = lead >= 0xC2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            announced = 2;
            u = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            announced = 3;
            u = lead & 0x07;
            valid = lead <= 0xF4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            valid = false;  // a continuation byte that follows nothing, or a byte that begins nothing
        }
        qsizetype end = i + 1;
        for (int k = 0; k < announced && end < n && continuation(byte(end)); ++k, ++end) {
            const unsigned char b = byte(end);
            if (k == 0 && (b < low || b > high)) valid = false;
            u = (u << 6) | (b & 0x3F);
        }
        if (end - i - 1 < announced) valid = false;
        if (valid) {
            appendCodePoint(out, u);
        } else {
            broken = true;
            if (!escaped) out += QChar(QChar::ReplacementCharacter);
            else
                for (qsizetype k = i; k < end; ++k) appendCodePoint(out, EscapedByte + byte(k));
        }
        i = end;
    }
    return out;
}

// A stored name that is not UTF-8: its bytes, how it reads, and the tables that hold it.
struct BrokenName {
    QByteArray bytes;
    QString read;
    QList<const Named*> where;
};

// Stores the broken names of one kind as they read. `taken` holds the keys of the names of that
// kind stored whole; names that read as a key taken, or as the key of a broken name before them
// that was another name to the version that stored them, get a number after them.
void repairBroken(Connection& c, const QString& kind, const std::map<QByteArray, BrokenName>& broken,
                  QSet<QString>& taken, QList<Repair>& repairs)
{
    // Names one to the version that stored them: the same bytes where they are broken, the same
    // key elsewhere. In the order of their first bytes.
    QHash<QString, QString> suffixOf;  // the grouping key of such a name -> the number after it
    for (const auto& [bytes, name] : broken) {
        bool isBroken = false;
        const QString group = core::nameKey(readBytes(bytes, true, isBroken));
        auto known = suffixOf.constFind(group);
        if (known == suffixOf.constEnd()) {
            QString suffix;
            for (int n = 2; taken.contains(core::nameKey(name.read + suffix)); ++n) suffix = QStringLiteral(" (%1)").arg(n);
            taken.insert(core::nameKey(name.read + suffix));
            known = suffixOf.insert(group, suffix);
        }
        const QString stored = name.read + *known;
        const QString key = core::nameKey(stored);
        for (const Named* n : name.where)
            c.exec(QStringLiteral("UPDATE %1 SET %2 = :name, %3 = :key WHERE %2 = CAST(:bytes AS TEXT)")
                       .arg(QString::fromLatin1(n->table), QString::fromLatin1(n->column), keyColumn(QString::fromLatin1(n->column))),
                   {{QStringLiteral(":name"), stored}, {QStringLiteral(":key"), key}, {QStringLiteral(":bytes"), bytes}});
        repairs.append({kind, stored, known->isEmpty() ? QString() : name.read});
    }
}

}  // namespace

QList<Repair> fill(Connection& c)
{
    // The key of each distinct name, in a temporary table of this connection's own (kept empty
    // for the connection's life); then one statement per table sets the keys of the rows whose
    // key is another.
    c.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE IF NOT EXISTS name_keys (name TEXT NOT NULL PRIMARY KEY, name_key TEXT NOT NULL)"));
    QList<Repair> repairs;
    for (const QString& kind : {QStringLiteral("serial"), QStringLiteral("category"), QStringLiteral("unit")}) {
        QSet<QString> taken;
        std::map<QByteArray, BrokenName> broken;
        for (const Named& n : all) {
            if (kindOf(n) != kind) continue;
            const QString table = QString::fromLatin1(n.table), column = QString::fromLatin1(n.column);
            c.exec(QStringLiteral("DELETE FROM name_keys"));
            // Each name as its bytes stand in the file. An older version could store a name cut
            // inside a character: bytes that are not UTF-8, repaired below. The bytes of a text
            // are SQLite's own business: no other database holds a text that is not valid UTF-8.
            Query names = c.query(QStringLiteral("SELECT DISTINCT CAST(%1 AS BLOB) FROM %2").arg(column, table));
            QList<QByteArray> stored;
            while (names.next()) stored.append(names.value(0).toByteArray());
            for (const QByteArray& bytes : stored) {
                bool isBroken = false;
                const QString text = readBytes(bytes, false, isBroken);
                if (isBroken) {
                    BrokenName& b = broken[bytes];
                    b.bytes = bytes;
                    b.read = text;
                    b.where.append(&n);
                    continue;
                }
                const QString key = core::nameKey(text);
                taken.insert(key);
                c.exec(QStringLiteral("INSERT INTO name_keys (name, name_key) VALUES (:n, :k)"),
                       {{QStringLiteral(":n"), text}, {QStringLiteral(":k"), key}});
            }
            c.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT k.name_key FROM name_keys AS k WHERE k.name = %1.%3) "
                                  "WHERE EXISTS (SELECT 1 FROM name_keys AS k WHERE k.name = %1.%3 AND k.name_key IS NOT %1.%2)")
                       .arg(table, keyColumn(column), column));
        }
        repairBroken(c, kind, broken, taken, repairs);
    }
    c.exec(QStringLiteral("DELETE FROM name_keys"));
    return repairs;
}

QString repairNotice(const QList<Repair>& repairs)
{
    if (repairs.isEmpty()) return {};
    constexpr qsizetype Shown = 20;
    QStringList lines;
    for (qsizetype i = 0; i < std::min(Shown, repairs.size()); ++i) {
        const Repair& r = repairs.at(i);
        QString line = QStringLiteral("%1 \"%2\"").arg(r.kind, r.name);
        if (!r.readsAs.isEmpty()) line += QStringLiteral(" (another %1 reads \"%2\")").arg(r.kind, r.readsAs);
        lines << line;
    }
    if (repairs.size() > Shown) lines << QStringLiteral("and %1 more").arg(repairs.size() - Shown);
    return QStringLiteral("An earlier version of the program stored %1 cut inside a character. %2 now as %3 read, with "
                          "\"%4\" in place of the broken character; a repaired name that would read as another name has "
                          "a number after it:\n%5")
        .arg(repairs.size() == 1 ? QStringLiteral("a name") : QStringLiteral("%1 names").arg(repairs.size()),
             repairs.size() == 1 ? QStringLiteral("It is stored") : QStringLiteral("They are stored"),
             repairs.size() == 1 ? QStringLiteral("it") : QStringLiteral("they"), QString(QChar(QChar::ReplacementCharacter)),
             lines.join(u'\n'));
}

}  // namespace db::NameKeys

namespace db::sql {

QString nameKey(const QString& column)
{
    const qsizetype dot = column.lastIndexOf(u'.');
    const QString name = column.mid(dot + 1);
    bool known = false;
    for (const NameKeys::Named& n : NameKeys::all) known = known || name == QLatin1String(n.column);
    if (!known) throw std::logic_error("db::sql::nameKey of something that is not a name column: " + column.toStdString());
    return NameKeys::keyColumn(column);
}

}  // namespace db::sql
