/*
 * Keeps report rows column by column: each column holds a table of its distinct values (their
 * kinds, 8 bytes of data, a text buffer and any other QVariants) and, per row, a 16- or 32-bit
 * index into that table, kept in blocks of 65,536 rows. append() sends each cell through intern(),
 * which classifies the QVariant in place, returns at once when the value repeats the one last
 * added, and otherwise looks it up in an open-addressed hash table before store() adds it. At row
 * 4096, a column with mostly unique values stops looking values up, and finish() frees the
 * look-up; rehash() rebuilds it if rows are added afterwards. value(), money(), same() and
 * compare() read the indices back, comparing stored bytes directly where they can and going
 * through toVariant() otherwise.
 */
#include "reports/engine/RowSet.h"

#include "core/Error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace reports {

namespace {

// A money figure not worked out yet.
constexpr std::int64_t NoMoney = std::numeric_limits<std::int64_t>::min();
// Texts longer than this are kept as other values.
constexpr qsizetype MaxText = 0xFFFFFF;

// Folds the high bits of a 64-bit hash into the low ones, because the look-up table keeps only the
// low bits (hash & mask); intern() then cuts the result to 32 bits.
std::size_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return std::size_t(h);
}

// The FNV-1a starting value and multiplier; hashText() and the loop in intern() must use the same
// ones, so that a stored text and an incoming one get the same hash.
constexpr std::uint64_t FnvBasis = 1469598103934665603ULL;
constexpr std::uint64_t FnvPrime = 1099511628211ULL;

// A text's hash over its UTF-16 code units, however it is stored (intern() works it out in the
// same way as it reads a text).
template <class Unit>
std::size_t hashText(const Unit* units, size_t n)
{
    std::uint64_t h = FnvBasis;
    for (size_t i = 0; i < n; ++i) h = (h ^ std::uint64_t(units[i])) * FnvPrime;
    return mix(h);
}

// The kind is mixed in so that an Int and a LongLong with the same 8 bytes usually hash apart; the
// look-up still checks the kind.
std::size_t hashNumber(std::uint8_t kind, std::uint64_t data) { return mix(data * 31 + kind); }

// The rows after which a column whose values hardly repeat stops looking them up.
constexpr size_t DistinctCheckRows = 4096;

}  // namespace

// columns_ is sized from names_, which works because names_ is declared first and so is built
// first.
RowSet::RowSet(QStringList columns) : names_(std::move(columns)), columns_(names_.size()) {}

int RowSet::columnIndex(QAnyStringView name) const
{
    // A linear search; when two names differ only in case, the first one wins.
    for (int i = 0; i < names_.size(); ++i)
        if (QAnyStringView::compare(names_[i], name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int RowSet::requireColumn(QAnyStringView name, const QString& what) const
{
    const int i = columnIndex(name);
    if (i < 0) throw core::Error(QStringLiteral("%1 have no column %2.").arg(what, name.toString()));
    return i;
}

void RowSet::Column::push(std::uint32_t id)
{
    // The first index above 65,535 (for example 65,536) converts every block to 32 bits once;
    // after that the column stays wide.
    if (!isWide && id > std::numeric_limits<std::uint16_t>::max()) widen();
    if (isWide) {
        // A new block starts only when the last one is full, so the rows already held are never
        // copied to make room.
        if (wide.empty() || wide.back().size() == BlockRows) wide.emplace_back().reserve(BlockRows);
        wide.back().push_back(id);
    } else {
        if (narrow.empty() || narrow.back().size() == BlockRows) narrow.emplace_back().reserve(BlockRows);
        narrow.back().push_back(std::uint16_t(id));
    }
}

void RowSet::Column::widen()
{
    // Each 16-bit block is converted in order and freed at once, so at most one block is held in
    // both widths at a time.
    for (std::vector<std::uint16_t>& block : narrow) {
        std::vector<std::uint32_t>& w = wide.emplace_back();
        w.reserve(BlockRows);
        w.assign(block.begin(), block.end());
        // Swapping with an empty vector releases the block's memory, which clear() would keep.
        std::vector<std::uint16_t>().swap(block);
    }
    narrow.clear();
    isWide = true;
}

QVariant RowSet::toVariant(const Column& c, std::uint32_t id)
{
    const std::uint64_t d = c.data[id];
    switch (Kind(c.kinds[id])) {
    case Invalid: return {};
    // For a null, data holds the metatype id, so the value reads back as a null of its original
    // type.
    case Null: return QVariant(QMetaType(int(d)));
    // An Int was stored sign-extended to 64 bits; cutting it back to int restores it exactly.
    case Int: return QVariant(int(qint64(d)));
    case LongLong: return QVariant(qlonglong(d));
    case Double: {
        double v;
        std::memcpy(&v, &d, sizeof v);
        return QVariant(v);
    }
    // A text's data is its byte offset shifted left by 24 plus its length in characters: 5
    // characters at offset 100 are stored as (100 << 24) | 5.
    case Latin1: return QString::fromLatin1(c.text.data() + (d >> 24), qsizetype(d & MaxText));
    case Utf16: return QString(reinterpret_cast<const QChar*>(c.text.data() + (d >> 24)), qsizetype(d & MaxText));
    case Other: return c.others[size_t(d)];
    }
    return {};
}

std::size_t RowSet::hashAt(const Column& c, std::uint32_t id)
{
    const std::uint64_t d = c.data[id];
    switch (Kind(c.kinds[id])) {
    // A Latin-1 byte equals the UTF-16 unit it came from, so this gives the same hash that
    // intern() computed over the original QString.
    case Latin1: return hashText(reinterpret_cast<const unsigned char*>(c.text.data() + (d >> 24)), size_t(d & MaxText));
    case Utf16: return hashText(reinterpret_cast<const char16_t*>(c.text.data() + (d >> 24)), size_t(d & MaxText));
    default: return hashNumber(c.kinds[id], d);
    }
}

void RowSet::rehash(Column& c)
{
    // The table is a power of two, at least 64 and at least twice the values plus 2: for 100
    // values, 202 rounds up to 256. Being at most half full keeps probes short and always leaves
    // an empty slot to stop them.
    size_t n = 64;
    while (n < c.kinds.size() * 2 + 2) n *= 2;
    c.lookup.assign(n, 0);
    // The hashes of the values held are kept while rows are added; after finish() they are
    // worked out again once.
    if (c.hashes.size() != c.kinds.size()) {
        c.hashes.resize(c.kinds.size());
        for (std::uint32_t id = 0; id < c.kinds.size(); ++id)
            c.hashes[id] = c.kinds[id] == Other ? 0 : std::uint32_t(hashAt(c, id));
    }
    for (std::uint32_t id = 0; id < c.kinds.size(); ++id) {
        // Values of other types never go into the table, so each one stays on its own.
        if (c.kinds[id] == Other) continue;
        size_t at = c.hashes[id] & (n - 1);
        while (c.lookup[at] != 0) at = (at + 1) & (n - 1);
        // Slots hold the index plus 1, so that 0 can mark an empty slot.
        c.lookup[at] = id + 1;
    }
}

bool RowSet::holdsText(const Column& c, std::uint32_t id, const QChar* chars, qsizetype length)
{
    const Kind kind = Kind(c.kinds[id]);
    if (kind != Latin1 && kind != Utf16) return false;
    const std::uint64_t known = c.data[id];
    // Lengths are compared first, so the byte comparison only runs when they match.
    if (qsizetype(known & MaxText) != length) return false;
    const char* stored = c.text.data() + (known >> 24);
    if (kind == Utf16) return std::memcmp(stored, chars, size_t(length) * 2) == 0;
    // A stored Latin-1 text is compared character by character with the incoming UTF-16 units,
    // without converting either side.
    return std::equal(chars, chars + length, reinterpret_cast<const unsigned char*>(stored),
                      [](QChar a, unsigned char b) { return a.unicode() == b; });
}

std::uint32_t RowSet::intern(Column& c, const QVariant& v)
{
    // A report reads every cell through here: the value is looked at in place (no copy of a
    // text, no conversion call), and a text's hash and whether it fits one byte a character
    // come from one pass over it.
    Kind kind = Other;
    std::uint64_t data = 0;
    const QChar* chars = nullptr;
    qsizetype length = 0;
    std::size_t h = 0;
    const int type = v.typeId();
    // An invalid QVariant, such as the `missing` placeholder for a short row, becomes Invalid.
    if (type == QMetaType::UnknownType) {
        kind = Invalid;
    } else if (v.isNull()) {
        kind = Null;
        data = std::uint64_t(type);
    } else {
        switch (type) {
        case QMetaType::Int:
            kind = Int;
            data = std::uint64_t(qint64(*static_cast<const int*>(v.constData())));
            break;
        case QMetaType::LongLong:
            kind = LongLong;
            data = std::uint64_t(*static_cast<const qlonglong*>(v.constData()));
            break;
        case QMetaType::Double:
            kind = Double;
            // The double's bits are copied, so it reads back bit for bit; 0.0 and -0.0 are held as
            // two values.
            std::memcpy(&data, v.constData(), sizeof data);
            break;
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(v.constData());
            length = text.size();
            // A text longer than MaxText leaves the kind as Other, so it is kept as a QVariant.
            if (length > MaxText) break;
            chars = text.constData();
            // Rows in report order often repeat the last text; this check returns its index
            // without hashing the text.
            if (c.last != NoValue && holdsText(c, c.last, chars, length)) return c.last;
            const char16_t* units = reinterpret_cast<const char16_t*>(chars);
            std::uint64_t fnv = FnvBasis;
            char16_t all = 0;
            for (qsizetype i = 0; i < length; ++i) {
                fnv = (fnv ^ std::uint64_t(units[i])) * FnvPrime;
                // The OR of all units is below 256 only if every unit is: "Café" becomes Latin1,
                // while any text containing "€" (0x20AC) becomes Utf16.
                all |= units[i];
            }
            h = mix(fnv);
            kind = all < 256 ? Latin1 : Utf16;
            break;
        }
        // Any other type, such as a bool or a date, stays Other.
        default: break;
        }
    }
    // The hashes are kept only while they match the values one for one; this is false after
    // finish() or once a column stops looking values up.
    const bool hashesKept = c.hashes.size() == c.kinds.size();
    if (kind == Other) {
        // Values of other types are rare (a window's own columns): kept as given, each on its own.
        c.kinds.push_back(Other);
        c.data.push_back(c.others.size());
        c.others.push_back(v);
        if (hashesKept) c.hashes.push_back(0);
        return std::uint32_t(c.kinds.size() - 1);
    }
    const bool isText = kind == Latin1 || kind == Utf16;
    if (!isText) {
        if (c.last != NoValue && c.kinds[c.last] == kind && c.data[c.last] == data) return c.last;
        h = hashNumber(kind, data);
    }
    // A column that stopped looking values up stores each value that differs from the last one as
    // a new value.
    if (!c.distinct) return c.last = store(c, kind, data, chars, length);
    const std::uint32_t hash = std::uint32_t(h);
    // The table grows before it would become more than half full: with 64 slots and 32 values, (32
    // + 1) * 2 = 66 > 64, so it is rebuilt with 128 slots.
    if (c.lookup.empty() || (c.kinds.size() + 1) * 2 > c.lookup.size()) rehash(c);
    const size_t mask = c.lookup.size() - 1;
    size_t at = hash & mask;
    for (; c.lookup[at] != 0; at = (at + 1) & mask) {
        const std::uint32_t id = c.lookup[at] - 1;
        // A full comparison runs only when both the hash and the kind match.
        if (c.hashes[id] != hash || c.kinds[id] != kind) continue;
        if (isText ? holdsText(c, id, chars, length) : c.data[id] == data) return c.last = id;
    }
    // The probe stopped at an empty slot, and the new value takes that slot; the pushed hash keeps
    // hashes aligned with kinds.
    const std::uint32_t id = store(c, kind, data, chars, length);
    c.hashes.push_back(hash);
    c.lookup[at] = id + 1;
    return c.last = id;
}

std::uint32_t RowSet::store(Column& c, Kind kind, std::uint64_t data, const QChar* chars, qsizetype length)
{
    if (kind == Latin1 || kind == Utf16) {
        // UTF-16 text starts at an even offset, so that it can be read in place as char16_t units.
        if (kind == Utf16 && c.text.size() % 2) c.text.push_back(0);
        const std::uint64_t offset = c.text.size();
        if (kind == Latin1) {
            c.text.resize(c.text.size() + size_t(length));
            char* out = c.text.data() + offset;
            for (qsizetype i = 0; i < length; ++i) out[i] = char(chars[i].unicode());
        } else {
            const char* bytes = reinterpret_cast<const char*>(chars);
            c.text.insert(c.text.end(), bytes, bytes + length * 2);
        }
        // The offset takes the bits above 24 and the length the low 24, which MaxText bounds.
        data = (offset << 24) | std::uint64_t(length);
    }
    c.kinds.push_back(kind);
    c.data.push_back(data);
    return std::uint32_t(c.kinds.size() - 1);
}

void RowSet::append(const QVariantList& values)
{
    // Cells beyond the end of a short row are added as an invalid value.
    static const QVariant missing;
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].push(intern(columns_[i], qsizetype(i) < values.size() ? values[qsizetype(i)] : missing));
    ++rows_;
    // A column whose first rows hold hardly a value twice keeps its values as they come: looking
    // each one up costs more than the few it would hold once.
    if (rows_ == DistinctCheckRows)
        for (Column& c : columns_)
            if (c.kinds.size() > DistinctCheckRows * 9 / 10) {
                // At row 4096, a column holding more than 3686 values (4096 * 9 / 10, rounded
                // down) stops looking values up and frees its table. This runs only at that exact
                // row, so a column never turns back.
                c.distinct = false;
                std::vector<std::uint32_t>().swap(c.lookup);
                std::vector<std::uint32_t>().swap(c.hashes);
            }
}

QVariant RowSet::value(size_t row, int column) const
{
    // A column or row out of range gives an invalid QVariant.
    if (column < 0 || size_t(column) >= columns_.size() || row >= rows_) return {};
    const Column& c = columns_[size_t(column)];
    return toVariant(c, c.cell(row));
}

QVariantList RowSet::row(size_t r) const
{
    QVariantList out;
    out.reserve(qsizetype(columns_.size()));
    for (int i = 0; i < int(columns_.size()); ++i) out.append(value(r, i));
    return out;
}

core::Money RowSet::money(size_t row, int column) const
{
    if (column < 0 || size_t(column) >= columns_.size() || row >= rows_) return {};
    const Column& c = columns_[size_t(column)];
    const std::uint32_t id = c.cell(row);
    // The cache is grown lazily to one entry per value, with NoMoney marking amounts not yet
    // worked out; it is mutable, so this const reader can fill it.
    if (c.money.size() < c.kinds.size()) c.money.resize(c.kinds.size(), NoMoney);
    if (c.money[id] != NoMoney) return core::Money::fromRaw(c.money[id]);
    const core::Money m = core::Money::fromVariant(toVariant(c, id));
    c.money[id] = m.raw();
    return m;
}

bool RowSet::sameStored(const Column& c, std::uint32_t x, std::uint32_t y)
{
    if (c.kinds[x] != c.kinds[y]) return false;
    const std::uint64_t dx = c.data[x], dy = c.data[y];
    // Whole numbers compare by their 8 bytes; texts compare by length, then by bytes.
    if (c.kinds[x] == Int || c.kinds[x] == LongLong) return dx == dy;
    const size_t n = size_t(dx & MaxText);
    if (n != size_t(dy & MaxText)) return false;
    // A Utf16 text takes two bytes per character, a Latin1 text one.
    return std::memcmp(c.text.data() + (dx >> 24), c.text.data() + (dy >> 24), n * (c.kinds[x] == Utf16 ? 2 : 1)) == 0;
}

bool RowSet::same(size_t a, size_t b, int column) const
{
    if (column < 0 || size_t(column) >= columns_.size()) return true;
    const Column& c = columns_[size_t(column)];
    const std::uint32_t x = c.cell(a), y = c.cell(b);
    if (x == y) return true;
    // Texts, or whole numbers of one type: in a column that holds each value once, two values
    // differ; in one that keeps its values as they come, they are compared. Anything else
    // compares as QVariant does (a whole number and a double of equal value, a null and an
    // empty text).
    const Kind u = Kind(c.kinds[x]), v = Kind(c.kinds[y]);
    // A Latin1 text and a Utf16 text never match, since intern() chooses Latin1 whenever every
    // unit fits in one byte.
    if ((u == Latin1 || u == Utf16) && (v == Latin1 || v == Utf16)) return !c.distinct && sameStored(c, x, y);
    if (u == v && (u == Int || u == LongLong)) return !c.distinct && sameStored(c, x, y);
    // This covers mixed kinds: an Int 2 and a Double 2.0 compare equal here.
    return toVariant(c, x) == toVariant(c, y);
}

namespace {

// A UTF-16 code unit moved so that units compare in the order of the code points they are part
// of: the surrogates (a character beyond U+FFFF) after every other unit.
char32_t inCodePointOrder(char32_t unit) { return unit < 0xD800 ? unit : unit < 0xE000 ? unit + 0x2000 : unit - 0x800; }

template <class A, class B>
int compareUnits(const A* a, size_t n, const B* b, size_t m)
{
    for (size_t i = 0, k = std::min(n, m); i < k; ++i) {
        const char32_t x = char32_t(a[i]), y = char32_t(b[i]);
        // Units are remapped only at the first difference: U+FF5E maps to 0xF75E and the surrogate
        // 0xD83D maps to 0xF83D, so U+FF5E sorts first, as its code point does.
        if (x != y) return inCodePointOrder(x) < inCodePointOrder(y) ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter one sorts first.
    return n < m ? -1 : n > m ? 1 : 0;
}

}  // namespace

int RowSet::compare(size_t a, size_t b, int column) const
{
    if (column < 0 || size_t(column) >= columns_.size()) return 0;
    const Column& c = columns_[size_t(column)];
    const std::uint32_t x = c.cell(a), y = c.cell(b);
    if (x == y) return 0;
    // The database's order of kinds: nothing, numbers, texts, the rest.
    const auto rank = [](Kind k) {
        switch (k) {
        case Invalid:
        case Null: return 0;
        case Int:
        case LongLong:
        case Double: return 1;
        case Latin1:
        case Utf16: return 2;
        case Other: break;
        }
        return 3;
    };
    const Kind u = Kind(c.kinds[x]), v = Kind(c.kinds[y]);
    // Kinds of different rank decide the order alone: a null sorts before any number, and a number
    // before any text.
    if (rank(u) != rank(v)) return rank(u) < rank(v) ? -1 : 1;
    const std::uint64_t dx = c.data[x], dy = c.data[y];
    switch (rank(u)) {
    // Any two nulls or invalid values compare equal, whatever their types.
    case 0: return 0;
    case 1: {
        // Whole numbers exactly; a double against anything as a long double.
        if (u != Double && v != Double) {
            const qint64 p = qint64(dx), q = qint64(dy);
            return p < q ? -1 : p > q ? 1 : 0;
        }
        const auto number = [](Kind k, std::uint64_t d) -> long double {
            if (k != Double) return static_cast<long double>(qint64(d));
            double value;
            std::memcpy(&value, &d, sizeof value);
            return value;
        };
        const long double p = number(u, dx), q = number(v, dy);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    case 2: {
        const char* tx = c.text.data() + (dx >> 24);
        const char* ty = c.text.data() + (dy >> 24);
        const size_t nx = size_t(dx & MaxText), ny = size_t(dy & MaxText);
        const auto* lx = reinterpret_cast<const unsigned char*>(tx);
        const auto* ly = reinterpret_cast<const unsigned char*>(ty);
        const auto* wx = reinterpret_cast<const char16_t*>(tx);
        const auto* wy = reinterpret_cast<const char16_t*>(ty);
        // Latin-1 bytes and UTF-16 units are compared directly across widths, without building a
        // QString.
        if (u == Latin1) return v == Latin1 ? compareUnits(lx, nx, ly, ny) : compareUnits(lx, nx, wy, ny);
        return v == Latin1 ? compareUnits(wx, nx, ly, ny) : compareUnits(wx, nx, wy, ny);
    }
    default: break;
    }
    // Other values, and texts too long to be held as text, are compared by their toString() forms.
    const QString p = toVariant(c, x).toString(), q = toVariant(c, y).toString();
    return compareUnits(p.utf16(), size_t(p.size()), q.utf16(), size_t(q.size()));
}

void RowSet::addColumn(const QString& name, const std::function<QVariant(size_t row)>& valueOf)
{
    Column c;
    // The new column looks up every value, since the check at row 4096 runs only in append(). If
    // valueOf raises, the name is not added and the row set is unchanged.
    for (size_t r = 0; r < rows_; ++r) c.push(intern(c, valueOf(r)));
    names_ << name;
    columns_.push_back(std::move(c));
}

void RowSet::reorder(const std::vector<size_t>& order)
{
    if (order.size() != rows_) throw core::Error(QStringLiteral("The rows cannot be put in that order."));
    for (Column& c : columns_) {
        // Only the per-row indices move; the values stay where they are. isWide is copied so that
        // indices above 65,535 still fit, and c is read until its blocks are replaced.
        Column moved;
        moved.isWide = c.isWide;
        for (size_t i = 0; i < rows_; ++i) moved.push(c.cell(order[i]));
        c.narrow = std::move(moved.narrow);
        c.wide = std::move(moved.wide);
    }
}

void RowSet::finish()
{
    for (Column& c : columns_) {
        // Made again if rows are added after all (for a column that holds each value once).
        std::vector<std::uint32_t>().swap(c.lookup);
        std::vector<std::uint32_t>().swap(c.hashes);
        // Only the last block can be partly filled, since every earlier one holds exactly
        // BlockRows rows.
        if (!c.narrow.empty()) c.narrow.back().shrink_to_fit();
        if (!c.wide.empty()) c.wide.back().shrink_to_fit();
        c.kinds.shrink_to_fit();
        c.data.shrink_to_fit();
        c.text.shrink_to_fit();
    }
}

size_t RowSet::memoryBytes() const
{
    size_t n = 0;
    for (const Column& c : columns_) {
        for (const auto& b : c.narrow) n += b.capacity() * sizeof(std::uint16_t);
        for (const auto& b : c.wide) n += b.capacity() * sizeof(std::uint32_t);
        // Counts capacities rather than sizes, but not memory owned inside the QVariants in others
        // or the column names.
        n += c.kinds.capacity() + c.data.capacity() * sizeof(std::uint64_t) + c.text.capacity() +
             c.others.capacity() * sizeof(QVariant) + (c.lookup.capacity() + c.hashes.capacity()) * sizeof(std::uint32_t) +
             c.money.capacity() * sizeof(std::int64_t);
    }
    return n;
}

}  // namespace reports
