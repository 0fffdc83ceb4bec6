#include "db/AmountTally.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <sqlite3.h>

namespace db {

void AmountTally::clear(int places)
{
    for (Slot& s : slots_) s = Slot();
    places_ = places < 0 ? 0 : places > Places ? Places : places;
    step_ = stepOf(places_);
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

AmountTally::Entry& AmountTally::entry(Slot& s, const char* key, int keyBytes)
{
    if (!key) {
        if (!s.hasNull) {
            s.hasNull = true;
            s.nullEntry.nullKey = true;
        }
        return s.nullEntry;
    }
    const auto keyLength = static_cast<std::size_t>(keyBytes);
    if (!s.last || !sameText(s.lastKey, key, keyLength)) {
        s.lastKey.assign(key, keyLength);
        s.last = &s.byKey[s.lastKey];
    }
    return *s.last;
}

void AmountTally::add(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t units)
{
    Entry& e = entry(slots_[slot], key, keyBytes);
    ++e.rows;
    e.units += units;
    // Most amounts hold no more places than the report prints: one test.
    e.shown += units % step_ == 0 ? units : roundedUnits(units, places_);
    // Day texts are compared as texts, as MAX over the column compares them.
    const auto dayLength = static_cast<std::size_t>(dayBytes);
    if (day && textBefore(e.day, day, dayLength)) e.day.assign(day, dayLength);
}

void AmountTally::document(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t units)
{
    Entry& e = entry(slots_[slot], key, keyBytes);
    e.document = true;
    e.documentUnits = units;
    if (day) e.day.assign(day, static_cast<std::size_t>(dayBytes));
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

// True for an amount argument that is a text holding no number (a text a tool wrote into an
// amount column, which arithmetic would read as 0): the statement then fails, naming the company
// file and the value, instead of a figure being written without it.
bool noAmount(sqlite3_context* ctx, sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
    if (type == SQLITE_TEXT && sqlite3_value_numeric_type(v) != SQLITE_TEXT) return false;
    QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (value.size() > 40) value = value.left(40) + QStringLiteral("...");
    const char* file = sqlite3_db_filename(sqlite3_context_db_handle(ctx), "main");
    const QByteArray text = QStringLiteral("The company file '%1' holds \"%2\" where an amount is stored, and that is no "
                                           "amount: the file is at fault.")
                                .arg(QDir::toNativeSeparators(QString::fromUtf8(file ? file : "")), value)
                                .toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
    return true;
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
        if (noAmount(ctx, amount)) return;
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

// The units of an amount argument (0 when null); false when it is no amount (noAmount).
bool unitsOf(sqlite3_context* ctx, sqlite3_value* v, std::int64_t& units)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: units = 0; return true;
    case SQLITE_INTEGER: units = sqlite3_value_int64(v) * 10000; return true;
    case SQLITE_FLOAT: units = tenThousandthsOf(sqlite3_value_double(v)); return true;
    default:
        if (noAmount(ctx, v)) return false;
        units = tenThousandthsOf(sqlite3_value_double(v));
        return true;
    }
}

// The places argument of tally_shown and tally_document (0 .. AmountTally::Places).
int placesOf(sqlite3_value* v)
{
    const int places = sqlite3_value_int(v);
    return places < 0 ? 0 : places > AmountTally::Places ? AmountTally::Places : places;
}

// tally_shown(slot, key, amount, places): the amount as shown with `places` decimals, as
// db::sql::shownAt gives it (the amount itself when it holds no more places, else its rounded
// ten-thousandths over 10,000), tallied as shown under the key.
void tallyShown(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* amount = argv[2];
    if (sqlite3_value_type(amount) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::int64_t units = 0;
    if (!unitsOf(ctx, amount, units)) return;
    const std::int64_t shown = AmountTally::roundedUnits(units, placesOf(argv[3]));
    if (shown == units) sqlite3_result_value(ctx, amount);
    else sqlite3_result_double(ctx, static_cast<double>(shown) / 10000.0);
    const int slot = slotOf(ctx, argv[0]);
    if (slot < 0) return;
    int keyBytes = 0;
    const char* key = textOf(argv[1], keyBytes);
    static_cast<AmountTally*>(sqlite3_user_data(ctx))->add(slot, key, keyBytes, nullptr, 0, shown);
}

// tally_document(slot, key, day, total, commission, vat, places): records the document
// (AmountTally::document) with its total plus its commission less its VAT, each as shown with
// `places` decimals; true.
void tallyDocument(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int slot = slotOf(ctx, argv[0]);
    if (slot < 0) return;
    int keyBytes = 0, dayBytes = 0;
    const char* key = textOf(argv[1], keyBytes);
    if (!key) {
        sqlite3_result_error(ctx, "a document needs its number", -1);
        return;
    }
    const char* day = textOf(argv[2], dayBytes);
    const int places = placesOf(argv[6]);
    std::int64_t total = 0, commission = 0, vat = 0;
    if (!unitsOf(ctx, argv[3], total) || !unitsOf(ctx, argv[4], commission) || !unitsOf(ctx, argv[5], vat)) return;
    const std::int64_t units = AmountTally::roundedUnits(total, places) + AmountTally::roundedUnits(commission, places) -
                               AmountTally::roundedUnits(vat, places);
    static_cast<AmountTally*>(sqlite3_user_data(ctx))->document(slot, key, keyBytes, day, dayBytes, units);
    sqlite3_result_int(ctx, 1);
}

}  // namespace

bool AmountTally::install(sqlite3* h, AmountTally* tally)
{
    // Direct only: no view, trigger or index of a file can call them. Not deterministic: each call
    // counts, none may be folded into another.
    return sqlite3_create_function_v2(h, "tally_amount", 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, tally, &tallyAmount, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "tally_shown", 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, tally, &tallyShown, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "tally_document", 7, SQLITE_UTF8 | SQLITE_DIRECTONLY, tally, &tallyDocument, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace db
