#include "db/AmountTally.h"

#include <algorithm>
#include <sqlite3.h>

namespace db {

void AmountTally::clear()
{
    for (Slot& s : slots_) s = Slot();
}

namespace {

// Byte texts as memcmp compares them, written out: a key or a day is a handful of bytes, fewer
// than a call to the library's comparison costs.
bool sameText(const std::string& a, const char* b, std::size_t n)
{
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool textBefore(const std::string& a, const char* b, std::size_t n)
{
    const std::size_t common = std::min(a.size(), n);
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < n;
}

}  // namespace

void AmountTally::add(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t units)
{
    Slot& s = slots_[slot];
    Entry* e = nullptr;
    const auto keyLength = static_cast<std::size_t>(keyBytes);
    if (!key) {
        e = &s.nullEntry;
        if (!s.hasNull) {
            s.hasNull = true;
            s.nullEntry.nullKey = true;
        }
    } else if (s.last && sameText(s.lastKey, key, keyLength)) {
        e = s.last;
    } else {
        s.lastKey.assign(key, keyLength);
        e = s.last = &s.byKey[s.lastKey];
    }
    ++e->rows;
    e->units += units;
    e->shownCents += shownCentsOf(units);
    // Day texts are compared as texts, as MAX over the column compares them.
    const auto dayLength = static_cast<std::size_t>(dayBytes);
    if (day && textBefore(e->day, day, dayLength)) e->day.assign(day, dayLength);
}

std::vector<std::pair<QByteArray, AmountTally::Entry>> AmountTally::entries(int slot) const
{
    const Slot& s = slots_[slot];
    std::vector<std::pair<QByteArray, Entry>> out;
    if (s.hasNull) out.emplace_back(QByteArray(), s.nullEntry);
    for (const auto& [key, entry] : s.byKey) out.emplace_back(QByteArray(key.data(), static_cast<qsizetype>(key.size())), entry);
    // As GROUP BY gives its groups: null first, then by the bytes of the key.
    std::sort(out.begin() + (s.hasNull ? 1 : 0), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::int64_t AmountTally::shownCents(int slot, const char* key, int keyBytes) const
{
    const Slot& s = slots_[slot];
    if (!key) return s.hasNull ? s.nullEntry.shownCents : 0;
    const auto it = s.byKey.find(std::string(key, static_cast<std::size_t>(keyBytes)));
    return it == s.byKey.end() ? 0 : it->second.shownCents;
}

namespace {

int slotOf(sqlite3_context* ctx, sqlite3_value* v)
{
    const int slot = sqlite3_value_int(v);
    if (slot < 0 || slot >= AmountTally::Slots) {
        sqlite3_result_error(ctx, "no such tally slot", -1);
        return -1;
    }
    return slot;
}

// A text argument (nullptr when null) and its bytes.
const char* textOf(sqlite3_value* v, int& bytes)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) return nullptr;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    bytes = sqlite3_value_bytes(v);
    return text;
}

// An amount's whole ten-thousandths as db::sql::tenThousandths takes them: CAST(ROUND(x * 10000)
// AS BIGINT), the database's rounding of a half away from zero, written out.
std::int64_t tenThousandthsOf(double amount)
{
    const double x = amount * 10000.0;
    return x >= 0 ? static_cast<std::int64_t>(x + 0.5) : -static_cast<std::int64_t>(-x + 0.5);
}

// tally_amount(slot, key, day, amount): the amount, tallied. It runs for every row a fill writes,
// so it reads each argument once and gives the amount back as it came.
void tallyAmount(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* amount = argv[3];
    std::int64_t units = 0;
    switch (sqlite3_value_type(amount)) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_value_int64(amount);
        units = n * 10000;
        sqlite3_result_int64(ctx, n);
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(amount);
        units = tenThousandthsOf(d);
        sqlite3_result_double(ctx, d);
        break;
    }
    default:  // a text: the number arithmetic would read in it
        units = tenThousandthsOf(sqlite3_value_double(amount));
        sqlite3_result_value(ctx, amount);
    }
    const int slot = slotOf(ctx, argv[0]);
    if (slot < 0) return;
    int keyBytes = 0, dayBytes = 0;
    const char* key = textOf(argv[1], keyBytes);
    const char* day = textOf(argv[2], dayBytes);
    static_cast<AmountTally*>(sqlite3_user_data(ctx))->add(slot, key, keyBytes, day, dayBytes, units);
}

// tallied_cents(slot, key): the sum as shown tallied under the key, in cents.
void talliedCents(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int slot = slotOf(ctx, argv[0]);
    if (slot < 0) return;
    int keyBytes = 0;
    const char* key = textOf(argv[1], keyBytes);
    sqlite3_result_int64(ctx, static_cast<const AmountTally*>(sqlite3_user_data(ctx))->shownCents(slot, key, keyBytes));
}

}  // namespace

bool AmountTally::install(sqlite3* h, AmountTally* tally)
{
    // Direct only: no view, trigger or index of a file can call them. Not deterministic: each call
    // counts, none may be folded into another.
    return sqlite3_create_function_v2(h, "tally_amount", 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, tally, &tallyAmount, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "tallied_cents", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, tally, &talliedCents, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace db
