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
// ten-thousandths, the sum of the amounts as shown (each rounded half-even to the places the
// fill's report prints them with, given when the tally is cleared), and the latest day text met.
namespace db {

class AmountTally {
public:
    struct Entry {
        std::int64_t units = 0;  // the amounts' sum, in ten-thousandths
        // The sum of each amount rounded half-even to the tally's places (places()), in
        // ten-thousandths: what a report printing the rows with those places closes on.
        std::int64_t shown = 0;
        std::string day;        // the latest day text tallied with an amount; empty: none
        std::int64_t rows = 0;  // the amounts tallied
        bool nullKey = false;   // the key was null
        // A document tallied under the key (document()): what its rows other than its lines
        // list of its total, each as shown, in ten-thousandths.
        bool document = false;
        std::int64_t documentUnits = 0;
    };
    // The places an amount is kept to (core::Money::Places): a tally's places are 0 .. Places.
    static constexpr int Places = 4;
    // The slots a statement may name: 0 .. Slots - 1.
    static constexpr int Slots = 8;

    // `places`: those Entry::shown rounds each amount to (clamped to 0 .. Places).
    explicit AmountTally(int places = 2) { clear(places); }
    // Forgets every amount (a fill begins) and takes the places the fill's report prints its
    // amounts with (clamped to 0 .. Places).
    void clear(int places = 2);
    int places() const { return places_; }
    // Adds an amount in ten-thousandths under a slot and key (null: `key` is nullptr), with the
    // day of its row (nullptr: none).
    void add(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t units);
    // Records a document under a slot and key (not null), with its day: `units` is what its rows
    // other than its lines list of its total, as shown, in ten-thousandths. Recording it again
    // changes nothing.
    void document(int slot, const char* key, int keyBytes, const char* day, int dayBytes, std::int64_t units);
    // The keys of a slot with what was tallied under each: the null key first, then in the order
    // of their bytes.
    std::vector<std::pair<QByteArray, Entry>> entries(int slot) const;
    // What was tallied under each key of a slot other than the null key, in no order.
    template <class Visit>
    void forEach(int slot, Visit visit) const
    {
        for (const auto& [key, entry] : slots_[slot].byKey) visit(key, entry);
    }

    // An amount in ten-thousandths rounded half-even to `places` decimals (0 .. Places), still
    // in ten-thousandths. An amount with no more places is given back after one test.
    static std::int64_t roundedUnits(std::int64_t units, int places)
    {
        const std::int64_t step = stepOf(places);
        const std::int64_t rest = units % step;
        if (rest == 0) return units;
        std::int64_t whole = units / step;  // towards zero
        const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
        if (twice > step || (twice == step && whole % 2 != 0)) whole += units < 0 ? -1 : 1;
        return whole * step;
    }
    // The ten-thousandths of the last of `places` decimals (0 .. Places): 10,000 for whole units.
    static std::int64_t stepOf(int places)
    {
        static constexpr std::int64_t steps[Places + 1] = {10000, 1000, 100, 10, 1};
        return steps[places < 0 ? 0 : places > Places ? Places : places];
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
    int places_ = 2;
    std::int64_t step_ = 100;  // stepOf(places_)
};

}  // namespace db
