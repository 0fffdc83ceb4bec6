/*
 * Reads a JSON report definition into a ReportDefinition and refuses any definition that could not
 * print as written. load takes the bytes from a built-in resource or from a plain file of at most
 * 4 MiB, and fromJson first checks the encoding and parses them. A Reader then checks every
 * object's keys against an allowed list and reads the source, formulas, page, bands, groups,
 * columns and row styles in order. After that come the cross-checks: the figures of each field,
 * lines under columns, the rounding lines that stored totals need, and the formula names. Any
 * problem throws core::Error naming the key's path, so reading stops at the first one.
 */
#include "reports/engine/Definition.h"

#include "core/Error.h"
#include "core/Money.h"
#include "core/PlainFile.h"
#include "reports/engine/ReportEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <algorithm>
#include <functional>

namespace reports {

const FormulaField* ReportDefinition::formula(const QString& name) const
{
    // Names compare without case and the first match wins. Returns nullptr when no formula has the
    // name.
    for (const FormulaField& f : formulas)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const FieldFigures* ReportDefinition::figuresOf(const QString& field) const
{
    // figures is keyed by the field in lower case, so any spelling finds it. Fields shown only as
    // text have no entry.
    const auto found = figures.constFind(field.toLower());
    return found == figures.cend() ? nullptr : &*found;
}

int ReportDefinition::placesOf(const QString& field) const
{
    const FieldFigures* f = figuresOf(field);
    // A field with no figures falls back to the places amounts are kept to.
    return f ? f->places : core::Money::Places;
}

int Column::places() const
{
    // Integer columns have 0 places and money columns take the places their pattern shows. Text,
    // date and map columns take the default.
    if (format == Format::Integer) return 0;
    if (format == Format::Money) return core::Money::patternPlaces(pattern);
    return core::Money::Places;
}

void ReportDefinition::refuse(const QString& what) const
{
    // `file` is the path as load quoted it.
    throw core::Error(QStringLiteral("The report definition %1 %2").arg(file, what));
}

namespace {

// How the notices name the definition's own keys.
const QString TopLevel = QStringLiteral("the report");

// What one statement of the database takes: the lookups a report joins to its source (it joins
// at most 64 tables), and the labels it works out and the keys it orders its rows by (with the
// columns of any source they stay within the 2,000 columns and terms it reads).
constexpr int MaxLookups = 63;
// Checked against the raw list sizes in fromJson, before any entry of the list is read.
constexpr int MaxLabels = 1000;
constexpr int MaxOrderKeys = 1000;

// Reads typed values out of JSON objects. A missing key gives the default, a value of the wrong
// type or range fails, and every failure names the place of the key. It also collects
// conditionKeys while the definition is read.
class Reader {
public:
    explicit Reader(QString where) : where_(std::move(where)) {}

    // Where each condition read stands (conditionAt).
    QHash<QString, QString> conditionKeys;

    [[noreturn]] void fail(const QString& what) const
    {
        // The `where_` given to the constructor is already quoted by load, so the message reads
        // The report definition "path" is not valid: ….
        throw core::Error(QStringLiteral("The report definition %1 is not valid: %2.").arg(where_, what));
    }

    // Where a key stands, as a notice names it: "groups[0].footer", a key of the report's own by
    // its name alone ("reportFooter[0]", never "the report.reportFooter[0]").
    static QString member(const QString& at, const char* key)
    {
        if (at == TopLevel) return QLatin1String(key);
        return at + u'.' + QLatin1String(key);
    }

    void keys(const QJsonObject& o, const QString& at, std::initializer_list<const char*> allowed) const
    {
        // Each key compared with the few allowed in place: a definition of many columns reads
        // each object's keys without building anything for it.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString key = it.key();
            // Unknown keys fail rather than being ignored, so a misspelt key such as "titel" is
            // reported instead of silently taking a default.
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return key == QLatin1String(k); }))
                fail(QStringLiteral("unknown key \"%1\" in %2").arg(key, at));
        }
    }

    QJsonObject object(const QJsonValue& v, const QString& at) const
    {
        if (!v.isObject()) fail(QStringLiteral("%1 must be an object").arg(at));
        return v.toObject();
    }

    QJsonArray array(const QJsonObject& o, const char* key, const QString& at) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing list reads as empty. A null value is not an array, so it fails here, unlike
        // text(), which takes null as missing.
        if (v.isUndefined()) return {};
        if (!v.isArray()) fail(QStringLiteral("%1 must be a list").arg(member(at, key)));
        return v.toArray();
    }

    QString text(const QJsonObject& o, const char* key, const QString& at, bool required = false, const QString& def = {}) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // Null counts as missing, so a required text may not be null, and an optional one falls
        // back to `def`.
        if (v.isUndefined() || v.isNull()) {
            if (required) fail(QStringLiteral("%1 needs \"%2\"").arg(at, QLatin1String(key)));
            return def;
        }
        if (!v.isString()) fail(QStringLiteral("%1 must be a text").arg(member(at, key)));
        return v.toString();
    }

    double number(const QJsonObject& o, const char* key, const QString& at, double def, double lo, double hi) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return def;
        // Both bounds are inclusive, and booleans and strings fail. The default is returned
        // without any range check, which is why a default of 0 below `lo` can mean "not given".
        if (!v.isDouble() || v.toDouble() < lo || v.toDouble() > hi)
            fail(QStringLiteral("%1 must be a number from %2 to %3").arg(member(at, key)).arg(lo).arg(hi));
        return v.toDouble();
    }

    bool flag(const QJsonObject& o, const char* key, const QString& at, bool def) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return def;
        if (!v.isBool()) fail(QStringLiteral("%1 must be true or false").arg(member(at, key)));
        return v.toBool();
    }

    QStringList texts(const QJsonObject& o, const char* key, const QString& at) const
    {
        QStringList out;
        for (const QJsonValue& v : array(o, key, at)) {
            if (!v.isString()) fail(QStringLiteral("%1 must hold texts").arg(member(at, key)));
            out << v.toString();
        }
        return out;
    }

    QHash<QString, QString> textMap(const QJsonObject& o, const char* key, const QString& at) const
    {
        QHash<QString, QString> out;
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return out;
        const QJsonObject m = object(v, member(at, key));
        for (auto it = m.begin(); it != m.end(); ++it) {
            // Any key is accepted; only the values must be texts.
            if (!it.value().isString()) fail(QStringLiteral("%1 must map texts to texts").arg(member(at, key)));
            out.insert(it.key(), it.value().toString());
        }
        return out;
    }

    Qt::Alignment align(const QJsonObject& o, const QString& at, Qt::Alignment def) const
    {
        const QString a = text(o, "align", at);
        // An empty "align" text counts the same as a missing one.
        if (a.isEmpty()) return def;
        if (a == u"left") return Qt::AlignLeft;
        if (a == u"center") return Qt::AlignHCenter;
        if (a == u"right") return Qt::AlignRight;
        // fail never returns, so the function needs no return after it.
        fail(QStringLiteral("%1.align must be left, center or right").arg(at));
    }

    // Notes where a condition stands, for the notices about it: the first key holding its text.
    void conditionAt(const QString& condition, const QString& at)
    {
        // Only the first place a condition text appears is kept, so a repeated condition is
        // reported where it first stood.
        if (!condition.isEmpty() && !conditionKeys.contains(condition)) conditionKeys.insert(condition, at);
    }

    Condition condition(const QJsonObject& o, const QString& at)
    {
        Condition c;
        // Only "when" is noted in conditionKeys; whenNotZero is instead parsed as a calculation by
        // lines().
        c.when = text(o, "when", at);
        conditionAt(c.when, at + QStringLiteral(".when"));
        c.notZero = text(o, "whenNotZero", at);
        const QJsonValue f = o.value(QStringLiteral("whenFormula"));
        if (!f.isUndefined()) {
            const QString fat = at + QStringLiteral(".whenFormula");
            const QJsonObject fo = object(f, fat);
            keys(fo, fat, {"name", "in", "notIn", "notEmpty"});
            // Inside whenFormula, only "name" is required; an empty in/notIn list and notEmpty
            // false mean no test of that kind.
            c.formula = text(fo, "name", fat, true);
            c.in = texts(fo, "in", fat);
            c.notIn = texts(fo, "notIn", fat);
            c.notEmpty = flag(fo, "notEmpty", fat, false);
        }
        return c;
    }

    QList<Line> lines(const QJsonObject& o, const char* key, const QString& at)
    {
        QList<Line> out;
        int i = 0;
        for (const QJsonValue& v : array(o, key, at)) {
            const QString lat = QStringLiteral("%1[%2]").arg(member(at, key)).arg(i++);
            Line l;
            // A bare string is a line with that text and every other setting at its default.
            if (v.isString()) {
                l.text = v.toString();
            } else {
                const QJsonObject lo = object(v, lat);
                keys(lo, lat,
                     {"text", "align", "bold", "size", "letterhead", "wrap", "when", "whenFormula", "whenNotZero", "under"});
                l.text = text(lo, "text", lat);
                l.align = align(lo, lat, Qt::AlignLeft);
                l.bold = flag(lo, "bold", lat, false);
                // A size of 0 is the default; the code reads it as no size of its own.
                l.size = number(lo, "size", lat, 0, 0, 72);
                l.letterhead = flag(lo, "letterhead", lat, false);
                l.wrap = flag(lo, "wrap", lat, false);
                l.under = text(lo, "under", lat);
                // align defaults to left, so a line with "under" must say "right" explicitly.
                if (!l.under.isEmpty() && !l.align.testFlag(Qt::AlignRight))
                    fail(QStringLiteral("%1 stands under a column and must be right-aligned").arg(lat));
                l.condition = condition(lo, lat);
                if (!l.condition.notZero.isEmpty()) calculation(l.condition.notZero, lat + QStringLiteral(".whenNotZero"));
            }
            // Each {calc:…} in the text is parsed now. The pattern takes no braces inside, so
            // "{calc:{x}}" is not checked as one calculation.
            static const QRegularExpression calcRx(QStringLiteral("\\{calc:([^{}]*)\\}"));
            for (auto it = calcRx.globalMatch(l.text); it.hasNext();) calculation(it.next().captured(1), lat);
            out << l;
        }
        return out;
    }

private:
    // A calculation is read when its definition is: one that cannot be worked out (a number no
    // amount holds, nested too deep, too long) is refused here, never printed as 0.00.
    void calculation(const QString& text, const QString& at) const
    {
        try {
            // CalcError carries the part where parsing stopped (`start`) and the reason (`why`),
            // and both go into the notice.
            parseCalc(text);
        } catch (const CalcError& e) {
            fail(QStringLiteral("%1 has the calculation \"%2\", which %3").arg(at, e.start, e.why));
        }
    }

    QString where_;
};

// The figures of each field a column shows or a running column adds up (FieldFigures): the
// places of the columns that print its amounts row by row. Each column is looked at once and each
// field's columns are found by its name in lower case, so that a definition of many fields is
// read in a time that grows with its size alone.
void workOutFigures(ReportDefinition& d, const Reader& r)
{
    // Sorts a field's columns into part, money, integer and running lists, by column index in
    // order.
    struct Shown {
        QString name;                                     // as first named
        QList<qsizetype> parts, money, integer, running;  // the columns, in order
    };
    QHash<QString, qsizetype> index;  // field in lower case -> its place in `fields`
    std::vector<Shown> fields;
    // Returns the field's entry, creating it on first sight, so `fields` stays in the order fields
    // are first named. The index map keeps each lookup constant-time.
    const auto shown = [&](const QString& field) -> Shown& {
        const QString key = field.toLower();
        const auto found = index.constFind(key);
        if (found != index.cend()) return fields[size_t(*found)];
        index.insert(key, qsizetype(fields.size()));
        fields.push_back({field, {}, {}, {}, {}});
        return fields.back();
    };
    for (qsizetype i = 0; i < d.columns.size(); ++i) {
        const Column& c = d.columns[i];
        if (c.isRunning) {
            for (const QString& f : c.running.add + c.running.subtract) {
                Shown& s = shown(f);
                // A running column that names a field more than once, such as in both add and
                // subtract, is listed once for it: only a repeat of the last index is skipped.
                if (s.running.isEmpty() || s.running.back() != i) s.running << i;
            }
        } else if (c.part != Column::Part::Whole) {
            shown(c.field).parts << i;
        } else if (c.format == Column::Format::Money) {
            shown(c.field).money << i;
        } else if (c.format == Column::Format::Integer) {
            shown(c.field).integer << i;
        }
    }
    const auto at = [](qsizetype i) { return QStringLiteral("columns[%1]").arg(i); };
    // The columns that print a field's amounts row by row print them with one set of places.
    const auto onePlaces = [&](const Shown& s, const QList<qsizetype>& columns, const QString& which, const QString& why) {
        // Each column is compared with the first of the list. Example: "#,##0.00" beside
        // "#,##0.000" fails, naming both columns and their patterns.
        for (qsizetype i : columns)
            if (d.columns[i].places() != d.columns[columns.front()].places())
                r.fail(QStringLiteral("the %1 of \"%2\" print different decimal places (%3 \"%4\", %5 \"%6\"), %7")
                           .arg(which, s.name, at(columns.front()), d.columns[columns.front()].pattern, at(i),
                                d.columns[i].pattern, why));
    };
    for (const Shown& s : fields) {
        FieldFigures figures;
        qsizetype from = -1;  // the column whose places the figures take
        // The order of precedence is part columns, then money columns, then running columns alone,
        // which are used only when no integer column shows the field.
        if (!s.parts.isEmpty()) {
            onePlaces(s, s.parts, QStringLiteral("debit and credit columns"),
                      QStringLiteral("so that Debit - Credit would not be its balance"));
            from = s.parts.front();
        } else if (!s.money.isEmpty()) {
            onePlaces(s, s.money, QStringLiteral("money columns"),
                      QStringLiteral("and it has no debit and credit columns, so that its rows would print two balances"));
            from = s.money.front();
        } else if (s.integer.isEmpty() && !s.running.isEmpty()) {
            // Printed by running columns alone: the most places among them, whatever their order;
            // each shows that balance with its own places.
            for (qsizetype i : s.running)
                if (from < 0 || d.columns[i].places() > d.columns[from].places()) from = i;
        }
        if (from >= 0) {
            figures.places = d.columns[from].places();
            figures.pattern = d.columns[from].pattern;
        } else if (!s.integer.isEmpty()) {
            // A field shown only by integer columns gets 0 places and no pattern.
            figures.places = 0;
        } else {
            continue;  // shown as text only
        }
        // Running-only and integer-only fields get column -1.
        figures.column = int(!s.parts.isEmpty() ? s.parts.front() : !s.money.isEmpty() ? s.money.front() : -1);
        d.figures.insert(s.name.toLower(), figures);
    }
}

}  // namespace

ReportDefinition ReportDefinition::fromJson(const QByteArray& json, const QString& where)
{
    Reader r(where);
    // A definition saved as UTF-16 or UTF-32, or in a code page, reads as no JSON at all: say what
    // it must be.
    const QString mustBe = QStringLiteral("the file must be written as UTF-8 text, and ");
    // encodingForData looks for a byte order mark, or for '{' in a wider encoding, and gives
    // nothing when it finds no sign. Plain UTF-8 without a mark passes on to the checks below.
    const auto encoding = QStringConverter::encodingForData(json, u'{');
    if (encoding && *encoding != QStringConverter::Utf8)
        r.fail(mustBe + QStringLiteral("it is written as %1").arg(QLatin1String(QStringConverter::nameForEncoding(*encoding))));
    // Catches UTF-16 or UTF-32 text without a byte order mark, which the check above cannot see.
    if (json.contains('\0')) r.fail(mustBe + QStringLiteral("it holds zero bytes, as UTF-16 or UTF-32 text does"));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error == QJsonParseError::IllegalUTF8String)
        r.fail(mustBe + QStringLiteral("byte %1 is no UTF-8 (a text saved in another encoding)").arg(err.offset));
    if (err.error != QJsonParseError::NoError) r.fail(QStringLiteral("%1 at byte %2").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject()) r.fail(QStringLiteral("the file must hold one object"));
    const QJsonObject o = doc.object();
    const QString top = TopLevel;
    r.keys(o, top,
           {"format", "description", "source", "formulas", "page", "reportHeader", "pageHeader", "pageFooter", "reportFooter",
            "columnHeadings", "groups", "columns", "rowStyles", "grandTotals", "aboveGrandTotals"});

    ReportDefinition d;
    d.file = where;
    // A missing "format" reads as 0 and then fails the check below, so the key is in effect
    // required.
    d.format = static_cast<int>(r.number(o, "format", top, 0, 0, 1000));
    if (d.format != 1) r.fail(QStringLiteral("\"format\" must be 1"));

    // Source.
    const QJsonObject so = r.object(o.value(QStringLiteral("source")), QStringLiteral("source"));
    r.keys(so, QStringLiteral("source"),
           {"table", "view", "columns", "lookups", "labels", "userColumn", "orderBy", "selectionAliases", "formulaFilters",
            "where"});
    const QString table = r.text(so, "table", QStringLiteral("source"));
    const QString view = r.text(so, "view", QStringLiteral("source"));
    // Both given, or neither given, fails.
    if (table.isEmpty() == view.isEmpty()) r.fail(QStringLiteral("source needs exactly one of \"table\" and \"view\""));
    d.source.name = table.isEmpty() ? view : table;
    d.source.columns = r.texts(so, "columns", QStringLiteral("source"));
    d.source.userColumn = r.text(so, "userColumn", QStringLiteral("source"));
    // A definition past what the database reads in one statement could never print: it is
    // refused as it is read, not after its rows' statement is put together and refused by the
    // database with a message of its own.
    const QJsonArray orderBy = r.array(so, "orderBy", QStringLiteral("source"));
    const QJsonArray lookups = r.array(so, "lookups", QStringLiteral("source"));
    const QJsonArray labels = r.array(so, "labels", QStringLiteral("source"));
    const auto atMost = [&](const QJsonArray& a, const char* key, const char* what, int most, const QString& why) {
        if (a.size() > most)
            r.fail(QStringLiteral("source.%1 holds %2 %3, and a report %4 at most %5")
                       .arg(QLatin1String(key))
                       .arg(a.size())
                       .arg(QLatin1String(what), why)
                       .arg(most));
    };
    atMost(orderBy, "orderBy", "keys", MaxOrderKeys, QStringLiteral("orders its rows by"));
    atMost(lookups, "lookups", "lookups", MaxLookups, QStringLiteral("joins"));
    atMost(labels, "labels", "labels", MaxLabels, QStringLiteral("works out"));
    int oi = 0;
    for (const QJsonValue& v : orderBy) {
        const QString at = QStringLiteral("source.orderBy[%1]").arg(oi++);
        OrderKey k;
        if (v.isString()) {
            // Example: "Date DESC" gives column "Date", descending; the suffix compares without
            // case.
            k.column = v.toString().trimmed();
            if (k.column.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
                // 5 is the length of " desc".
                k.column = k.column.left(k.column.size() - 5).trimmed();
                k.descending = true;
            }
        } else {
            const QJsonObject oo = r.object(v, at);
            r.keys(oo, at, {"first", "last"});
            // keys() allows only first and last, so a size of exactly 1 means exactly one of the
            // two.
            if (oo.size() != 1) r.fail(QStringLiteral("%1 needs one of \"first\" and \"last\"").arg(at));
            k.last = oo.contains(QStringLiteral("last"));
            k.first = !k.last;
            const QString which = at + (k.last ? QStringLiteral(".last") : QStringLiteral(".first"));
            const QJsonObject fo = r.object(oo.value(k.last ? QStringLiteral("last") : QStringLiteral("first")), which);
            r.keys(fo, which, {"column", "equals"});
            k.column = r.text(fo, "column", which, true);
            k.equals = r.text(fo, "equals", which, true);
        }
        // Catches an empty or all-blank string entry, and "desc" alone, which leaves no column.
        if (k.column.isEmpty()) r.fail(QStringLiteral("%1 names no column").arg(at));
        d.source.orderBy << k;
    }
    d.source.aliases = r.texts(so, "selectionAliases", QStringLiteral("source"));
    d.source.where = r.text(so, "where", QStringLiteral("source"));
    // Recorded so that later notices about this condition can name source.where.
    r.conditionAt(d.source.where, QStringLiteral("source.where"));
    int li = 0;
    for (const QJsonValue& v : lookups) {
        const QString at = QStringLiteral("source.lookups[%1]").arg(li++);
        const QJsonObject lo = r.object(v, at);
        r.keys(lo, at, {"name", "table", "column", "key", "matches", "fallback"});
        Lookup l;
        l.name = r.text(lo, "name", at, true);
        l.table = r.text(lo, "table", at, true);
        l.column = r.text(lo, "column", at, true);
        l.key = r.text(lo, "key", at, true);
        // "fallback" is the one optional key of a lookup; every text is required.
        l.fallback = r.flag(lo, "fallback", at, false);
        l.matches = r.text(lo, "matches", at, true);
        d.source.lookups << l;
    }

    int lbi = 0;
    for (const QJsonValue& v : labels) {
        const QString at = QStringLiteral("source.labels[%1]").arg(lbi++);
        const QJsonObject lo = r.object(v, at);
        r.keys(lo, at, {"name", "from", "cases"});
        Label l;
        l.name = r.text(lo, "name", at, true);
        l.from = r.text(lo, "from", at, true);
        int ci = 0;
        for (const QJsonValue& cv : r.array(lo, "cases", at)) {
            const QString cat = QStringLiteral("%1.cases[%2]").arg(at).arg(ci++);
            const QJsonObject co = r.object(cv, cat);
            r.keys(co, cat, {"when", "text"});
            // Both "when" and "text" are required for each case.
            l.cases.append({r.text(co, "when", cat, true), r.text(co, "text", cat, true)});
            r.conditionAt(l.cases.back().when, cat + QStringLiteral(".when"));
        }
        // A label without cases is refused.
        if (l.cases.isEmpty()) r.fail(QStringLiteral("%1 has no cases").arg(at));
        d.source.labels << l;
    }

    int ffi = 0;
    for (const QJsonValue& v : r.array(so, "formulaFilters", QStringLiteral("source"))) {
        const QString at = QStringLiteral("source.formulaFilters[%1]").arg(ffi++);
        const QJsonObject fo = r.object(v, at);
        r.keys(fo, at, {"formula", "in", "notIn", "notEmpty", "where"});
        FormulaFilter ff;
        // A formula filter always names its formula, and that name is checked against the defined
        // formulas at the end.
        ff.condition.formula = r.text(fo, "formula", at, true);
        ff.condition.in = r.texts(fo, "in", at);
        ff.condition.notIn = r.texts(fo, "notIn", at);
        ff.condition.notEmpty = r.flag(fo, "notEmpty", at, false);
        ff.where = r.text(fo, "where", at, true);
        r.conditionAt(ff.where, at + QStringLiteral(".where"));
        d.source.formulaFilters << ff;
    }

    // Formula fields.
    const QJsonValue fv = o.value(QStringLiteral("formulas"));
    if (!fv.isUndefined()) {
        const QJsonObject fo = r.object(fv, QStringLiteral("formulas"));
        // Each key of "formulas" is a formula's name. Its "description" is allowed but not stored.
        for (auto it = fo.begin(); it != fo.end(); ++it) {
            const QString at = QStringLiteral("formulas.") + it.key();
            const QJsonObject f = r.object(it.value(), at);
            r.keys(f, at, {"default", "choices", "description", "singleBlanks"});
            FormulaField ff;
            ff.name = it.key();
            ff.defaultValue = r.text(f, "default", at);
            ff.choices = r.textMap(f, "choices", at);
            ff.singleBlanks = r.flag(f, "singleBlanks", at, false);
            d.formulas << ff;
        }
    }

    // Page.
    const QJsonValue pv = o.value(QStringLiteral("page"));
    if (!pv.isUndefined()) {
        const QString at = QStringLiteral("page");
        const QJsonObject po = r.object(pv, at);
        r.keys(po, at, {"size", "orientation", "margin", "fontSize", "pad"});
        const QJsonValue sizev = po.value(QStringLiteral("size"));
        if (sizev.isObject()) {
            const QString sat = QStringLiteral("page.size");
            const QJsonObject so3 = sizev.toObject();
            r.keys(so3, sat, {"width", "height"});
            // A custom size clears any named paper, so the width and height are what count.
            d.page.paper.clear();
            d.page.paperWidth = r.number(so3, "width", sat, 0, 40, 1000);
            d.page.paperHeight = r.number(so3, "height", sat, 0, 40, 5000);
            // Missing width or height reads as the default 0, which passes the range check and is
            // refused here.
            if (d.page.paperWidth == 0 || d.page.paperHeight == 0) r.fail(QStringLiteral("page.size needs a width and a height"));
        } else if (!sizev.isUndefined()) {
            d.page.paper = r.text(po, "size", at);
            if (d.page.paper != u"A4" && d.page.paper != u"A5" && d.page.paper != u"Letter" && d.page.paper != u"Legal")
                r.fail(QStringLiteral("page.size must be A4, A5, Letter, Legal or {\"width\": mm, \"height\": mm}"));
        }
        // The default is "portrait"; any other text fails.
        const QString orient = r.text(po, "orientation", at, false, QStringLiteral("portrait"));
        if (orient != u"portrait" && orient != u"landscape")
            r.fail(QStringLiteral("page.orientation must be portrait or landscape"));
        d.page.landscape = orient == u"landscape";
        d.page.margin = r.number(po, "margin", at, 12, 0, 60);
        d.page.fontSize = r.number(po, "fontSize", at, 9, 4, 36);
        const QJsonValue padv = po.value(QStringLiteral("pad"));
        if (!padv.isUndefined()) {
            const QString pat = QStringLiteral("page.pad");
            const QJsonObject pad = r.object(padv, pat);
            r.keys(pad, pat, {"formula", "on", "space"});
            d.page.padFormula = r.text(pad, "formula", pat, true);
            // Without "on", the pad applies when the formula's value is "1".
            d.page.padOn = r.text(pad, "on", pat, false, QStringLiteral("1"));
            d.page.padSpace = r.number(pad, "space", pat, 30, 0, 150);
        }
    }

    d.reportHeader = r.lines(o, "reportHeader", top);
    d.pageHeader = r.lines(o, "pageHeader", top);
    d.pageFooter = r.lines(o, "pageFooter", top);
    // The page footer has one fixed height on every page, worked out before its texts are known.
    for (const Line& l : d.pageFooter)
        if (l.wrap) r.fail(QStringLiteral("pageFooter lines cannot wrap"));
    d.reportFooter = r.lines(o, "reportFooter", top);
    d.columnHeadings = r.flag(o, "columnHeadings", top, true);
    d.grandTotals = r.flag(o, "grandTotals", top, false);
    d.aboveGrandTotals = r.lines(o, "aboveGrandTotals", top);
    // Lines above grand totals only print when grand totals do.
    if (!d.aboveGrandTotals.isEmpty() && !d.grandTotals) r.fail(QStringLiteral("aboveGrandTotals needs grandTotals"));

    int gi = 0;
    for (const QJsonValue& v : r.array(o, "groups", top)) {
        const QString at = QStringLiteral("groups[%1]").arg(gi++);
        const QJsonObject go = r.object(v, at);
        r.keys(go, at, {"by", "header", "footer", "totals", "newPage", "document"});
        Group g;
        g.by = r.text(go, "by", at, true);
        g.header = r.lines(go, "header", at);
        g.footer = r.lines(go, "footer", at);
        // Group totals default to on, unlike grandTotals.
        g.totals = r.flag(go, "totals", at, true);
        g.newPage = r.flag(go, "newPage", at, false);
        g.document = r.flag(go, "document", at, false);
        d.groups << g;
    }

    int ci = 0;
    for (const QJsonValue& v : r.array(o, "columns", top)) {
        const QString at = QStringLiteral("columns[%1]").arg(ci++);
        const QJsonObject co = r.object(v, at);
        r.keys(co, at,
               {"field", "title", "width", "format", "pattern", "map", "align", "total", "blankZero", "indent", "wrap", "running",
                "part"});
        Column c;
        c.field = r.text(co, "field", at);
        c.title = r.text(co, "title", at);
        // Width defaults to 20, within 1 to 400.
        c.width = r.number(co, "width", at, 20, 1, 400);
        const QString fmt = r.text(co, "format", at, false, QStringLiteral("text"));
        if (fmt == u"text") c.format = Column::Format::Text;
        else if (fmt == u"money") c.format = Column::Format::Money;
        else if (fmt == u"date") c.format = Column::Format::Date;
        else if (fmt == u"integer") c.format = Column::Format::Integer;
        else if (fmt == u"map") c.format = Column::Format::Map;
        else r.fail(QStringLiteral("%1.format must be text, money, date, integer or map").arg(at));
        // The default pattern follows the format: date columns take the date pattern, all others
        // the money pattern.
        c.pattern = r.text(co, "pattern", at, false, c.format == Column::Format::Date ? DefaultDatePattern : DefaultMoneyPattern);
        c.map = r.textMap(co, "map", at);
        // "total": true sums the rows as printed; "stored" totals what is stored (see storedTotal).
        if (co.value(QStringLiteral("total")).toString() == u"stored") {
            c.total = c.storedTotal = true;
        } else if (co.value(QStringLiteral("total")).isString()) {
            r.fail(QStringLiteral("%1.total must be true, false or \"stored\"").arg(at));
        } else {
            c.total = r.flag(co, "total", at, false);
        }
        c.blankZero = r.flag(co, "blankZero", at, false);
        c.indentable = r.flag(co, "indent", at, false);
        c.wrap = r.flag(co, "wrap", at, false);
        const QString part = r.text(co, "part", at);
        if (!part.isEmpty()) {
            if (part == u"debit") c.part = Column::Part::Debit;
            else if (part == u"credit") c.part = Column::Part::Credit;
            else r.fail(QStringLiteral("%1.part must be debit or credit").arg(at));
            // A debit or credit part only makes sense for a money column with a field.
            if (c.format != Column::Format::Money || c.field.isEmpty())
                r.fail(QStringLiteral("%1 shows a part of an amount and must be a money column with a field").arg(at));
        }
        const QJsonValue rv = co.value(QStringLiteral("running"));
        if (!rv.isUndefined()) {
            const QString rat = at + QStringLiteral(".running");
            const QJsonObject ro = r.object(rv, rat);
            r.keys(ro, rat, {"add", "subtract", "reset"});
            // A running column takes no field, and its format becomes money whatever default was
            // read.
            c.isRunning = true;
            c.running.add = r.texts(ro, "add", rat);
            c.running.subtract = r.texts(ro, "subtract", rat);
            const QString reset = r.text(ro, "reset", rat, false, QStringLiteral("report"));
            if (reset != u"report" && reset != u"group") r.fail(QStringLiteral("%1.reset must be report or group").arg(rat));
            c.running.resetAtGroup = reset == u"group";
            if (c.running.add.isEmpty() && c.running.subtract.isEmpty())
                r.fail(QStringLiteral("%1 adds or subtracts nothing").arg(rat));
            if (!c.field.isEmpty()) r.fail(QStringLiteral("%1 is a running column and takes no field").arg(at));
            // Its figures are amounts, printed with its money pattern.
            if (co.contains(QStringLiteral("format")) && fmt != u"money")
                r.fail(QStringLiteral("%1 is a running column, whose figures are amounts: its format must be money").arg(at));
            c.format = Column::Format::Money;
        } else if (c.field.isEmpty()) {
            r.fail(QStringLiteral("%1 needs a field").arg(at));
        }
        // An empty pattern would print whole units without a word: a money column names its
        // places, or takes the default by leaving the key out.
        if (c.format == Column::Format::Money && c.pattern.trimmed().isEmpty())
            r.fail(QStringLiteral("%1.pattern is empty: a money column prints with a pattern such as \"%2\" (the one it "
                                  "takes when \"pattern\" is left out)")
                       .arg(at, DefaultMoneyPattern));
        // Any other pattern prints as core::Money::format reads it, or is refused: "abc" or "%"
        // would print whole units without a word too, "#,##0.00 Cr" or "#,##0.00;(#,##0.00)" print
        // without what they add.
        static const QRegularExpression numberPattern(QStringLiteral("^[#0,]*[#0](\\.[#0]+)?$"));
        // The names "Standard", "Fixed" and "General Number" are taken as they are. Example:
        // "#,##0.00" and "0" match, while "#,##0.00 Cr" and ",.00" do not.
        if (c.format == Column::Format::Money && !c.pattern.trimmed().isEmpty() && c.pattern != u"Standard" &&
            c.pattern != u"Fixed" && c.pattern != u"General Number" && !numberPattern.match(c.pattern).hasMatch())
            r.fail(QStringLiteral("%1.pattern \"%2\" is no pattern of an amount: \"0\" and \"#\" stand for digits, \",\" groups "
                                  "the thousands and \".\" comes before the decimals (\"%3\"); or \"Standard\", \"Fixed\" or "
                                  "\"General Number\"")
                       .arg(at, c.pattern, DefaultMoneyPattern));
        // Example: "0.00000" shows 5 decimals and fails when amounts keep fewer.
        if (c.format == Column::Format::Money && core::Money::patternDecimals(c.pattern) > core::Money::Places)
            r.fail(QStringLiteral("%1.pattern \"%2\" shows %3 decimal places, and amounts are kept to %4")
                       .arg(at, c.pattern)
                       .arg(core::Money::patternDecimals(c.pattern))
                       .arg(core::Money::Places));
        // A total adds what its column prints: figures of a field, rounded as the column shows them.
        if (c.total && (c.isRunning || (c.format != Column::Format::Money && c.format != Column::Format::Integer)))
            r.fail(QStringLiteral("%1 has a total and must be a money or integer column with a field").arg(at));
        // Amounts and numbers stand right-aligned, a running balance too.
        const bool numeric = c.format == Column::Format::Money || c.format == Column::Format::Integer;
        // Numeric columns default to right alignment, all others to left.
        c.align = r.align(co, at, numeric ? Qt::AlignRight : Qt::AlignLeft);
        d.columns << c;
    }
    // At least one column is required.
    if (d.columns.isEmpty()) r.fail(QStringLiteral("the report has no columns"));

    // What the columns show, by field in lower case, each column looked at once: the checks
    // below look a name up instead of going through the columns for it.
    struct FieldColumns {
        int columns = 0;      // the columns with the field
        bool money = false;   // a money column among them
        bool stored = false;  // a column with a stored total among them
    };
    // Built from columns that are not running, so a running column's title never counts as a shown
    // field.
    QHash<QString, FieldColumns> byField;
    QSet<QString> runningTitles;  // the titles of the running columns, in lower case
    for (const Column& c : d.columns) {
        if (c.isRunning) {
            if (!c.title.isEmpty()) runningTitles.insert(c.title.toLower());
            continue;
        }
        FieldColumns& f = byField[c.field.toLower()];
        ++f.columns;
        f.money = f.money || c.format == Column::Format::Money;
        f.stored = f.stored || c.storedTotal;
    }

    int ri = 0;
    for (const QJsonValue& v : r.array(o, "rowStyles", top)) {
        const QString at = QStringLiteral("rowStyles[%1]").arg(ri++);
        const QJsonObject so2 = r.object(v, at);
        r.keys(so2, at, {"when", "whenFormula", "bold", "indent", "blank"});
        RowStyle s;
        s.condition = r.condition(so2, at);
        s.bold = r.flag(so2, "bold", at, false);
        s.indent = r.number(so2, "indent", at, 0, 0, 100);
        s.blank = r.texts(so2, "blank", at);
        for (const QString& field : s.blank) {
            // An empty name is never found, so it fails as no column.
            const auto found = field.isEmpty() ? byField.cend() : byField.constFind(field.toLower());
            const bool shown = found != byField.cend();
            const bool running = !field.isEmpty() && runningTitles.contains(field.toLower());
            // A running column's title gets its own notice ahead of the general one.
            if (!shown && running)
                r.fail(QStringLiteral("%1 blanks \"%2\", a running column, whose figures stand on every row").arg(at, field));
            if (!shown) r.fail(QStringLiteral("%1 blanks \"%2\", which is no column of the report").arg(at, field));
            // A stored total is that of every row; a blanked cell adds nothing to its column's total.
            if (found->stored)
                r.fail(QStringLiteral("%1 blanks \"%2\", whose column prints the stored total of every row").arg(at, field));
        }
        d.rowStyles << s;
    }

    // Needs the columns complete, and comes before the checks that follow.
    workOutFigures(d, r);

    // A line under a column names a money column's field. A stored total stands under a rounding
    // line of its field wherever it is printed: in each group footer with totals and, with grand
    // totals, in the report footer.
    const auto moneyColumn = [&](const QString& field) {
        // True when any column of that field is a money column.
        const auto found = byField.constFind(field.toLower());
        return found != byField.cend() && found->money;
    };
    const auto checkUnder = [&](const QList<Line>& ls, const QString& at) {
        for (const Line& l : ls)
            if (!l.under.isEmpty() && !moneyColumn(l.under))
                r.fail(QStringLiteral("%1 has a line under \"%2\", which is no money column of the report").arg(at, l.under));
    };
    checkUnder(d.reportHeader, QStringLiteral("reportHeader"));
    checkUnder(d.pageHeader, QStringLiteral("pageHeader"));
    checkUnder(d.pageFooter, QStringLiteral("pageFooter"));
    checkUnder(d.reportFooter, QStringLiteral("reportFooter"));
    checkUnder(d.aboveGrandTotals, QStringLiteral("aboveGrandTotals"));
    for (int g = 0; g < d.groups.size(); ++g) {
        checkUnder(d.groups[g].header, QStringLiteral("groups[%1].header").arg(g));
        checkUnder(d.groups[g].footer, QStringLiteral("groups[%1].footer").arg(g));
    }
    // The fields whose stored(...) a band's lines work out (in a calculation of their text or in
    // their whenNotZero), in lower case: each line read once.
    const auto roundedFields = [](const QList<Line>& ls) {
        // Example: the text "{calc:stored(Amount) - sum(Amount)}" adds "amount". The stored names
        // are matched without case and stored in lower case.
        static const QRegularExpression calcRx(QStringLiteral("\\{calc:([^{}]*)\\}"));
        static const QRegularExpression storedRx(QStringLiteral("\\bstored\\s*\\(\\s*([^()]*?)\\s*\\)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QSet<QString> out;
        const auto take = [&](const QString& text) {
            for (auto it = storedRx.globalMatch(text); it.hasNext();) out.insert(it.next().captured(1).toLower());
        };
        for (const Line& l : ls) {
            for (auto it = calcRx.globalMatch(l.text); it.hasNext();) take(it.next().captured(1));
            take(l.condition.notZero);
        }
        return out;
    };
    std::vector<QSet<QString>> groupRounds(size_t(d.groups.size()));
    QSet<QString> grandRounds;
    bool anyStored = false;
    for (const Column& c : d.columns) anyStored = anyStored || c.storedTotal;
    // Footers are scanned only when some column has a stored total, and only in the bands where
    // such totals print.
    if (anyStored) {
        for (int g = 0; g < d.groups.size(); ++g)
            if (d.groups[g].totals) groupRounds[size_t(g)] = roundedFields(d.groups[g].footer);
        if (d.grandTotals) grandRounds = roundedFields(d.aboveGrandTotals);
    }
    for (const Column& c : d.columns) {
        if (!c.storedTotal) continue;
        // A stored total needs a whole-amount money column (no debit or credit part) whose pattern
        // shows exactly 2 places.
        if (c.part != Column::Part::Whole || c.format != Column::Format::Money || core::Money::patternPlaces(c.pattern) != 2)
            r.fail(QStringLiteral("the column \"%1\" has a stored total and must be a money column of whole amounts shown to "
                                  "the cent")
                       .arg(c.field));
        // "stored(field)" and "sum(field)" of its rounding line are its column's: no other column
        // (an integer column of the same amounts, a second money column) shows the field.
        const QString field = c.field.toLower();
        // Counts every column of the field, of any format.
        if (byField.value(field).columns > 1)
            r.fail(QStringLiteral("the column \"%1\" has a stored total and no other column may show its field").arg(c.field));
        // Each place where the total prints must have a rounding line naming stored(field).
        const auto need = [&](bool printed, const QSet<QString>& rounds, const QString& place) {
            if (printed && !rounds.contains(field))
                r.fail(
                    QStringLiteral("the stored total of \"%1\" needs a rounding line with stored(%1) in %2").arg(c.field, place));
        };
        // Groups without totals print no stored total and need no rounding line.
        for (int g = 0; g < d.groups.size(); ++g)
            need(d.groups[g].totals, groupRounds[size_t(g)], QStringLiteral("the footer of groups[%1]").arg(g));
        need(d.grandTotals, grandRounds, QStringLiteral("aboveGrandTotals"));
    }

    // Formula names used by conditions and the pad must exist.
    QSet<QString> formulaNames;  // in lower case
    for (const FormulaField& f : d.formulas) formulaNames.insert(f.name.toLower());
    auto needFormula = [&](const QString& name, const QString& at) {
        if (!name.isEmpty() && !formulaNames.contains(name.toLower()))
            r.fail(QStringLiteral("%1 names the formula \"%2\", which the report does not define").arg(at, name));
    };
    // Copied so that later notices about conditions can name their keys.
    d.conditionKeys = r.conditionKeys;
    needFormula(d.page.padFormula, QStringLiteral("page.pad"));
    // Row styles and formula filters are checked here. The conditions of lines are not.
    for (const RowStyle& s : d.rowStyles) needFormula(s.condition.formula, QStringLiteral("rowStyles"));
    for (const FormulaFilter& f : d.source.formulaFilters)
        needFormula(f.condition.formula, QStringLiteral("source.formulaFilters"));
    return d;
}

namespace {

// 4 MiB, for resources and plain files alike.
constexpr qint64 MaxDefinitionBytes = 4 * 1024 * 1024;

// A definition's file refused before it is read, named as every notice about a definition names it.
[[noreturn]] void refuseFile(const QString& path, const char* why)
{
    throw core::Error(QStringLiteral("The report definition \"%1\" %2").arg(path, QLatin1String(why)));
}

// The bytes of a definition in the data folder: only a plain file is read (core::PlainFile).
QByteArray readPlainFile(const QString& path)
{
    // The file is refused at this size before it is parsed.
    const core::PlainFile file = core::PlainFile::read(path, MaxDefinitionBytes);
    switch (file.refusal) {
    case core::PlainFile::Refusal::None: return file.bytes;
    case core::PlainFile::Refusal::Missing: refuseFile(path, "was not found.");
    case core::PlainFile::Refusal::Link: refuseFile(path, "is a link, and is not read.");
    case core::PlainFile::Refusal::NotPlain: refuseFile(path, "is not a plain file, and is not read.");
    case core::PlainFile::Refusal::TooLarge: refuseFile(path, "is too large.");
    // Unreadable falls out of the switch to the general refusal. Every other case either returns
    // or throws.
    case core::PlainFile::Refusal::Unreadable: break;
    }
    refuseFile(path, "could not be read.");
}

}  // namespace

ReportDefinition ReportDefinition::load(const QString& path)
{
    QByteArray data;
    // Paths starting with ':' are Qt resource paths, which are built into the program.
    if (path.startsWith(u':')) {
        // The program's own definitions, built in.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) refuseFile(path, "was not found.");
        // Reading one byte past the cap shows that a file is oversize without reading all of it.
        data = f.read(MaxDefinitionBytes + 1);
        if (data.size() > MaxDefinitionBytes) refuseFile(path, "is too large.");
    } else {
        data = readPlainFile(path);
    }
    // The path is quoted here once, so every notice from fromJson names it as "path".
    return fromJson(data, u'"' + path + u'"');
}

}  // namespace reports
