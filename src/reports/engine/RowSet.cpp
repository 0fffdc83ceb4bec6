#include "reports/engine/RowSet.h"

#include "core/Error.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>

namespace reports {

RowSet::RowSet(QStringList columns) : names_(std::move(columns)), columns_(names_.size()) {}

int RowSet::columnIndex(QAnyStringView name) const
{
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

RowSet::Value RowSet::describe(const QVariant& v, Column& c, bool& store)
{
    Value out;
    store = false;
    if (!v.isValid()) return out;
    out.type = v.typeId();
    if (v.isNull()) {
        out.kind = Value::Null;
        return out;
    }
    switch (out.type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        out.kind = Value::Int;
        out.i = v.toLongLong();
        return out;
    case QMetaType::Double:
        out.kind = Value::Double;
        out.d = v.toDouble();
        return out;
    case QMetaType::QString: out.kind = Value::Text; return out;
    default: break;
    }
    // Values of other types are rare (a window's own columns): kept as given, each on its own.
    out.kind = Value::Other;
    out.at = c.others.size();
    store = true;
    return out;
}

QVariant RowSet::toVariant(const Column& c, const Value& v)
{
    switch (v.kind) {
    case Value::Invalid: return {};
    case Value::Null: return QVariant(QMetaType(v.type));
    case Value::Int: return v.type == QMetaType::Int ? QVariant(int(v.i)) : QVariant(qlonglong(v.i));
    case Value::Double: return QVariant(v.d);
    case Value::Text: return QString(reinterpret_cast<const QChar*>(c.text.data() + v.at), qsizetype(v.size));
    case Value::Other: return c.others[size_t(v.at)];
    }
    return {};
}

namespace {

std::size_t mix(std::size_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

std::size_t RowSet::hashOf(const Column& c, const Value& v, const QVariant& original)
{
    std::size_t h = mix(std::size_t(v.kind) * 31 + std::size_t(v.type));
    switch (v.kind) {
    case Value::Int: return mix(h ^ std::size_t(v.i));
    case Value::Double: {
        std::uint64_t bits;
        std::memcpy(&bits, &v.d, sizeof bits);
        return mix(h ^ bits);
    }
    case Value::Text:
        if (original.isValid()) return mix(h ^ qHash(original.toString()));
        return mix(h ^ qHash(QStringView(c.text.data() + v.at, qsizetype(v.size))));
    default: return h;
    }
}

bool RowSet::equal(const Column& c, const Value& a, const Value& b)
{
    if (a.kind != b.kind || a.type != b.type) return false;
    switch (a.kind) {
    case Value::Int: return a.i == b.i;
    case Value::Double: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    case Value::Text:
        return a.size == b.size && std::equal(c.text.begin() + qsizetype(a.at), c.text.begin() + qsizetype(a.at + a.size),
                                              c.text.begin() + qsizetype(b.at));
    case Value::Other: return false;
    default: return true;
    }
}

void RowSet::rehash(Column& c)
{
    size_t n = 64;
    while (n < c.values.size() * 2 + 2) n *= 2;
    c.lookup.assign(n, 0);
    for (std::uint32_t id = 0; id < c.values.size(); ++id) {
        const Value& v = c.values[id];
        if (v.kind == Value::Other) continue;
        size_t at = hashOf(c, v, QVariant()) & (n - 1);
        while (c.lookup[at] != 0) at = (at + 1) & (n - 1);
        c.lookup[at] = id + 1;
    }
}

std::uint32_t RowSet::intern(Column& c, const QVariant& v)
{
    bool other = false;
    Value probe = describe(v, c, other);
    if (other) {
        c.others.push_back(v);
        c.values.push_back(probe);
        return std::uint32_t(c.values.size() - 1);
    }
    if (c.lookup.empty() || (c.values.size() + 1) * 2 > c.lookup.size()) rehash(c);
    const size_t mask = c.lookup.size() - 1;
    const std::size_t h = hashOf(c, probe, v);
    const QString text = probe.kind == Value::Text ? v.toString() : QString();
    size_t at = h & mask;
    for (; c.lookup[at] != 0; at = (at + 1) & mask) {
        const Value& known = c.values[c.lookup[at] - 1];
        if (known.kind != probe.kind || known.type != probe.type) continue;
        if (probe.kind == Value::Text) {
            if (known.size == std::uint32_t(text.size()) &&
                std::equal(text.begin(), text.end(), c.text.begin() + qsizetype(known.at),
                           [](QChar a, char16_t b) { return a.unicode() == b; }))
                return c.lookup[at] - 1;
        } else if (equal(c, known, probe)) {
            return c.lookup[at] - 1;
        }
    }
    if (probe.kind == Value::Text) {
        probe.at = c.text.size();
        probe.size = std::uint32_t(text.size());
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
        c.text.insert(c.text.end(), chars, chars + text.size());
    }
    c.values.push_back(probe);
    const std::uint32_t id = std::uint32_t(c.values.size() - 1);
    c.lookup[at] = id + 1;
    return id;
}

void RowSet::append(const QVariantList& values)
{
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].cells.push_back(intern(columns_[i], qsizetype(i) < values.size() ? values[qsizetype(i)] : QVariant()));
    ++rows_;
}

QVariant RowSet::value(size_t row, int column) const
{
    if (column < 0 || size_t(column) >= columns_.size() || row >= rows_) return {};
    const Column& c = columns_[size_t(column)];
    return toVariant(c, c.values[c.cells[row]]);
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
    const std::uint32_t id = c.cells[row];
    if (c.moneyKnown.size() < c.values.size()) {
        c.moneyKnown.resize(c.values.size(), 0);
        c.money.resize(c.values.size());
    }
    if (!c.moneyKnown[id]) {
        c.money[id] = core::Money::fromVariant(toVariant(c, c.values[id]));
        c.moneyKnown[id] = 1;
    }
    return c.money[id];
}

bool RowSet::same(size_t a, size_t b, int column) const
{
    if (column < 0 || size_t(column) >= columns_.size()) return true;
    const Column& c = columns_[size_t(column)];
    const std::uint32_t x = c.cells[a], y = c.cells[b];
    if (x == y) return true;
    const Value &u = c.values[x], &v = c.values[y];
    // Distinct texts, or distinct whole numbers of one type, differ; anything else compares as
    // QVariant does (a whole number and a double of equal value, a null and an empty text).
    if (u.kind == Value::Text && v.kind == Value::Text) return false;
    if (u.kind == Value::Int && v.kind == Value::Int && u.type == v.type) return false;
    return toVariant(c, u) == toVariant(c, v);
}

void RowSet::addColumn(const QString& name, const std::function<QVariant(size_t row)>& valueOf)
{
    Column c;
    c.cells.reserve(rows_);
    for (size_t r = 0; r < rows_; ++r) c.cells.push_back(intern(c, valueOf(r)));
    names_ << name;
    columns_.push_back(std::move(c));
}

void RowSet::reorder(const std::vector<size_t>& order)
{
    if (order.size() != rows_) throw core::Error(QStringLiteral("The rows cannot be put in that order."));
    std::vector<std::uint32_t> cells(rows_);
    for (Column& c : columns_) {
        for (size_t i = 0; i < rows_; ++i) cells[i] = c.cells[order[i]];
        c.cells.swap(cells);
    }
}

void RowSet::finish()
{
    for (Column& c : columns_) {
        std::vector<std::uint32_t>().swap(c.lookup);
        c.cells.shrink_to_fit();
        c.values.shrink_to_fit();
        c.text.shrink_to_fit();
    }
}

size_t RowSet::memoryBytes() const
{
    size_t n = 0;
    for (const Column& c : columns_)
        n += c.cells.capacity() * sizeof(std::uint32_t) + c.values.capacity() * sizeof(Value) +
             c.text.capacity() * sizeof(char16_t) + c.lookup.capacity() * sizeof(std::uint32_t) +
             c.money.capacity() * sizeof(core::Money) + c.moneyKnown.capacity() + c.others.size() * sizeof(QVariant);
    return n;
}

}  // namespace reports
