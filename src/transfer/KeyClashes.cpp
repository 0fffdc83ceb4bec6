#include "transfer/KeyClashes.h"

#include "core/TextHelpers.h"
#include "db/Connection.h"
#include "db/Tables.h"

#include <string_view>

namespace transfer {
namespace {

bool is(const char* a, const char* b) { return std::string_view(a) == b; }

// A serial key that names a piece: none of the marks of a line without one ("-", "N/A", nothing).
bool namesPiece(const QString& key)
{
    return key != QLatin1String("-") && key != QLatin1String("n/a") && !key.isEmpty();
}

const char* kindName(int kind) { return kind == 1 ? "category" : "unit"; }

// The lines of the company's memos that name a serial of an item, and the table each is in.
constexpr const char* LinesOfPiece =
    "SELECT 0 AS purchase, tMemo FROM \"4tblPurchase\" WHERE tItemCode = :i AND tDescKey = :k "
    "UNION ALL SELECT 1, tMemo FROM \"7tblSale\" WHERE tItemCode = :i AND tDescKey = :k";

}  // namespace

KeyClashes::KeyClashes(db::Connection& source, db::Connection& target, const Command& c)
    : source_(source), target_(target), c_(c)
{
    for (int i = 0; i < static_cast<int>(c.columns.size()); ++i) {
        const Column& col = c.columns[static_cast<size_t>(i)];
        if (is(col.name, "tMemo")) memo_ = i;
        if (is(col.name, "tItemCode")) item_ = i;
        if (is(col.name, "tGroupCode")) code_ = i;
        if (col.value != Value::NameKey) continue;
        for (int n = 0; n < static_cast<int>(c.columns.size()); ++n) {
            if (!is(c.columns[static_cast<size_t>(n)].name, col.of)) continue;
            const Kind kind = is(col.of, "tDesc") ? Kind::Serial : is(col.of, "tGroupName") ? Kind::Category : Kind::Unit;
            names_.append({kind, n, i});
        }
    }
}

QString KeyClashes::text(const QVariantList& values, int index) const
{
    return index < 0 || index >= values.size() ? QString() : values.at(index).toString();
}

const KeyClashes::Held& KeyClashes::held(Kind kind, const QString& key)
{
    QHash<QString, Held>& known = held_[kind == Kind::Category ? 0 : 1];
    auto it = known.find(key);
    if (it != known.end()) return *it;
    Held h;
    // The name rows of the kind first, then the items that name it; each a seek on its key.
    const QString sql = kind == Kind::Category
                            ? QStringLiteral("SELECT tGroupName AS name, tGroupCode AS code FROM \"1tblGroup\" WHERE "
                                             "tGroupNameKey = :k UNION ALL SELECT tGroupName, NULL FROM \"2tblItem\" WHERE "
                                             "tGroupNameKey = :k")
                            : QStringLiteral("SELECT tuNit AS name, NULL AS code FROM tblUnit WHERE tuNitKey = :k UNION ALL "
                                             "SELECT tuNit, NULL FROM \"2tblItem\" WHERE tuNitKey = :k");
    db::Query q = target_.query(sql, {{QStringLiteral(":k"), key}});
    while (q.next()) {
        h.spellings.insert(q.text(QStringLiteral("name")));
        if (h.category.isEmpty() && !q.value(QStringLiteral("code")).isNull()) h.category = q.text(QStringLiteral("code"));
    }
    return *known.insert(key, h);
}

QString KeyClashes::clashOf(const QVariantList& values)
{
    for (const NameColumn& n : std::as_const(names_)) {
        const QString name = text(values, n.name), key = text(values, n.key);
        if (n.kind == Kind::Serial) {
            if (memo_ < 0 || !namesPiece(key)) continue;
            const QString line = text(values, memo_) + u'\x1f' + text(values, item_) + u'\x1f' + key;
            if (memoLines_.contains(line))
                return QStringLiteral("the serial \"%1\" (key \"%2\") of item %3 stands on two lines of this memo.")
                    .arg(name, key, text(values, item_));
            continue;
        }
        if (key.isEmpty()) continue;
        const Held& h = held(n.kind, key);
        const QString kind = QLatin1String(kindName(n.kind == Kind::Category ? 1 : 2));
        // A category row of this name under another code: the row is written only under a code
        // the company does not hold. The other row is the company's, or an earlier row of the source.
        if (code_ >= 0 && !h.category.isEmpty())
            return QStringLiteral("the %1 name \"%2\" (key \"%3\") is the %4 %1 %5 already; one name is one %1.")
                .arg(kind, name, key, h.categoryOfSource ? QStringLiteral("source's") : QStringLiteral("company's"),
                     h.category);
        if (!h.spellings.isEmpty() && !h.spellings.contains(name)) {
            // The company's spelling where it holds one, else that of the source's row before.
            QStringList company, source;
            for (const QString& spelling : h.spellings) (h.ofSource.contains(spelling) ? source : company) << spelling;
            company.sort();
            source.sort();
            if (!company.isEmpty())
                return QStringLiteral("the %1 name \"%2\" (key \"%3\") is spelt \"%4\" in the company; one %1 has one name.")
                    .arg(kind, name, key, company.first());
            return QStringLiteral("the %1 name \"%2\" (key \"%3\") is spelt \"%4\" in the source's row \"%5\"; one %1 "
                                  "has one name.")
                .arg(kind, name, key, source.first(), h.ofSource.value(source.first()));
        }
    }
    return {};
}

void KeyClashes::written(const QString& rowKey, const QVariantList& values)
{
    for (const NameColumn& n : std::as_const(names_)) {
        const QString name = text(values, n.name), key = text(values, n.key);
        if (n.kind != Kind::Serial) {
            if (key.isEmpty()) continue;
            held(n.kind, key);
            Held& h = held_[n.kind == Kind::Category ? 0 : 1][key];
            if (!h.spellings.contains(name)) {
                h.spellings.insert(name);
                h.ofSource.insert(name, rowKey);
            }
            if (code_ >= 0 && h.category.isEmpty()) {
                h.category = text(values, code_);
                h.categoryOfSource = true;
            }
            continue;
        }
        if (memo_ < 0 || !namesPiece(key)) continue;
        const QString item = text(values, item_);
        memoLines_.insert(text(values, memo_) + u'\x1f' + item + u'\x1f' + key);
        if (!is(c_.table, db::tables::Purchase) && !is(c_.table, db::tables::Sale)) continue;
        memosWritten_.insert(text(values, memo_));
        const QString piece = item + u'\x1f' + key;
        if (pieceKeys_.contains(piece)) continue;
        pieceKeys_.insert(piece);
        pieces_.append({item, key, name, rowKey});
    }
}

bool KeyClashes::sourceHolds(const char* table, const QString& memo, const QString& item, const QString& key)
{
    const QString lines = QLatin1String(table) + u'\x1f' + memo + u'\x1f' + item;
    auto it = sourceLines_.constFind(lines);
    if (it == sourceLines_.constEnd()) {
        // The source's serials compared as the copy writes them, whatever keys the source holds.
        QSet<QString> keys;
        db::Query q = source_.query(QStringLiteral("SELECT tDesc FROM %1 WHERE tMemo = :m AND tItemCode = :i").arg(QLatin1String(table)),
                                    {{QStringLiteral(":m"), memo}, {QStringLiteral(":i"), item}});
        while (q.next()) keys.insert(core::nameKey(q.value(0).toString()));
        it = sourceLines_.insert(lines, keys);
    }
    return it->contains(key);
}

std::optional<KeyClashes::Clash> KeyClashes::pieceClash(const std::function<bool()>& tick)
{
    const char* own = c_.table;
    for (qsizetype i = 0; i < pieces_.size(); ++i) {
        if (i % 500 == 0 && tick && !tick()) return std::nullopt;
        const Piece& p = pieces_.at(i);
        // Every line of the piece in the company: one of this copy's, or one of a memo that the
        // source holds with the piece (copied before); any other is a history of the company's own.
        db::Query lines = target_.query(QString::fromLatin1(LinesOfPiece), {{QStringLiteral(":i"), p.item}, {QStringLiteral(":k"), p.key}});
        QList<std::pair<const char*, QString>> found;
        while (lines.next())
            found.append({lines.integer(QStringLiteral("purchase")) == 0 ? db::tables::Purchase : db::tables::Sale,
                          lines.text(QStringLiteral("tMemo"))});
        for (const auto& [table, memo] : found) {
            if (is(table, own) && memosWritten_.contains(memo)) continue;
            if (sourceHolds(table, memo, p.item, p.key)) continue;
            return Clash{p.memo, QStringLiteral("the serial \"%1\" (key \"%2\") of item %3 is a piece of the company already "
                                                "(%4, memo %5); the copy would make it a second piece.")
                                     .arg(p.serial, p.key, p.item, plainName(table), memo)};
        }
    }
    return std::nullopt;
}

}  // namespace transfer
