#pragma once
#include <QByteArray>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

// Amounts summed as a statement writes them. A fill that must know what its rows add up to (the
// closing rounding row of a ledger-style report, the rounding row of each memo in the ledger
// details) passes each amount through the connection's tally as the row is written
// (db::sql::tallied), instead of reading its rows back: the rows of a work table's temporary
// stand-in have no index, and a second reading of a million rows costs as much again as a fifth of
// their writing. The tally keeps, per slot and key, the sum of the amounts in whole
// ten-thousandths, the sum of the amounts as shown (each rounded half-even to whole cents, as
// core::Money::shown), and the latest day text met.
namespace db {

class AmountTally {
public:
    struct Entry {
        std::int64_t units = 0;       // the amounts' sum, in ten-thousandths
        std::int64_t shownCents = 0;  // the sum of each amount as shown, in cents
        // Per number of decimal places from 0 to Places: the sum of each amount rounded half-even
        // to them, in ten-thousandths (a report printing its rows with those places closes on it).
        std::int64_t shownAt[5] = {};
        std::string day;        // the latest day text tallied with an amount; empty: none
        std::int64_t rows = 0;  // the amounts tallied
        bool nullKey = false;   // the key was null
        // A document tallied under the key (document()): what its rows other than its lines
        // list of its total, as shown, in cents.
        bool document = false;
        std::int64_t documentCents = 0;
    };
    // The places an amount is kept to (core::Money::Places): shownAt holds 0 .. Places.
    static constexpr int Places = 4;
    // The slots a statement may name: 0 .. Slots - 1.
    static constexpr int Slots = 8;

    // Forgets every amount (a fill begins).
    void clear();
    // Adds an amount in ten-thousandths under a slot and key (null: `key` is nullptr), with the
    // day of its row (nullptr: none).
    void add(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t units);
    // Records a document under a slot and key (not null), with its day: `cents` is what its rows
    // other than its lines list of its total, as shown. Recording it again changes nothing.
    void document(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t cents);
    // The keys of a slot with what was tallied under each: the null key first, then in the order
    // of their bytes.
    std::vector<std::pair<QByteArray, Entry>> entries(int slot) const;
    // What was tallied under each key of a slot other than the null key, in no order.
    template <class Visit>
    void forEach(int slot, Visit visit) const
    {
        for (const auto& [key, entry] : slots_[slot].byKey) visit(key, entry);
    }

    // The amount as shown, in cents, of an amount in ten-thousandths: rounded half-even.
    static std::int64_t shownCentsOf(std::int64_t units)
    {
        if (units % 100 == 0) return units / 100;
        // Division goes towards zero: a half away from zero unless its cents are even.
        const std::int64_t half = units % 200;
        if (units < 0) return (units + (half == -50 ? -49 : -50)) / 100;
        return (units + (half == 50 ? 49 : 50)) / 100;
    }

    // An amount in ten-thousandths rounded half-even to `places` decimals (0 .. Places), still
    // in ten-thousandths.
    static std::int64_t roundedUnits(std::int64_t units, int places)
    {
        std::int64_t step = 1;
        for (int p = places; p < Places; ++p) step *= 10;
        if (step == 1) return units;
        std::int64_t whole = units / step;  // towards zero
        const std::int64_t rest = units % step;
        const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
        if (twice > step || (twice == step && whole % 2 != 0)) whole += units < 0 ? -1 : 1;
        return whole * step;
    }

    // Makes the SQL functions of db::sql::tallied, talliedShown and talliedDocument on a connection,
    // writing into and reading from `tally`, which outlives the connection's statements.
    // Returns false when the database library refused them.
    static bool install(sqlite3* h, AmountTally* tally);

private:
    struct Slot;
    Entry& entry(Slot& s, const char* key, int keyBytes);
    struct Slot {
        std::unordered_map<std::string, Entry> byKey;
        Entry nullEntry;
        bool hasNull = false;
        // The entry of the key met last: rows come in runs of one key (a memo's lines, an
        // account's rows).
        std::string lastKey;
        Entry* last = nullptr;
    };
    Slot slots_[Slots];
};

}  // namespace db
