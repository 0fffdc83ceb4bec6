/*
 * Turns a report's record-selection text into a checked expression tree, then into bound SQL or a
 * test on a row held in memory. tokenize splits the text into tokens that carry 1-based positions
 * and end with one End token; Parser walks them by recursive descent (or, and, not, primary),
 * resolving each field against the SelectionSource and keeping depth and term limits. Any problem
 * throws core::Error through fail, naming the character position, so no partial tree is returned.
 * sqlOf writes the tree with :sN placeholders appended to the binds, and evaluate applies
 * three-valued logic using the database's comparison rules. An empty or all-blank text gives no
 * tree: it matches every row and yields no SQL.
 */
#include "reports/engine/Selection.h"

#include "core/Error.h"
#include "db/SqlText.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace reports {

namespace {

// End is appended once after the last real token, so the parser can always peek one token ahead
// without a bounds check.
enum class Tok { End, Field, Text, Number, LParen, RParen, Op, And, Or, Not, In, To };

struct Token {
    Tok type = Tok::End;
    QString text;  // Field: "table.field"; Text: the literal's value; Op: the operator
    // Set only for Number tokens: a qlonglong when the literal has no point, a double when it has
    // one.
    QVariant number;
    int pos = 0;  // 1-based position in the text
};

// Every syntax or name error passes through here, so parsing stops at the first problem found.
[[noreturn]] void fail(const QString& reason, int pos)
{
    throw core::Error(QStringLiteral("The report selection is not valid: %1 (at character %2).").arg(reason).arg(pos));
}

bool isNameChar(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'; }

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Blanks are skipped, and the first character of each token picks its branch: brace, quote, digit
// or minus, parenthesis, comparison sign, or a word.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (c == u'{') {
            int j = i + 1;
            QString table, field;
            while (j < n && isNameChar(s[j])) table += s[j++];
            if (table.isEmpty() || j >= n || s[j] != u'.') fail(QStringLiteral("a field must be written {table.field}"), t.pos);
            ++j;
            while (j < n && isNameChar(s[j])) field += s[j++];
            if (field.isEmpty() || j >= n || s[j] != u'}') fail(QStringLiteral("a field must be written {table.field}"), t.pos);
            t.type = Tok::Field;
            t.text = table + u'.' + field;
            i = j + 1;
        } else if (c == u'\'') {
            int j = i + 1;
            QString value;
            // Stays false when the text ends before a lone closing quote.
            bool closed = false;
            while (j < n) {
                if (s[j] == u'\'') {
                    // A doubled quote adds one quote and scanning goes on, so 'O''Brien' yields
                    // O'Brien.
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        value += u'\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed) fail(QStringLiteral("a text is not closed with '"), t.pos);
            t.type = Tok::Text;
            // '' is an empty text, never a null: it is bound as a text and matches empty cells.
            t.text = value.isNull() ? QStringLiteral("") : value;
            i = j;
        } else if (isDigit(c) || (c == u'-' && i + 1 < n && isDigit(s[i + 1]))) {
            int j = i;
            if (s[j] == u'-') ++j;
            while (j < n && isDigit(s[j])) ++j;
            bool decimal = false;
            if (j < n && s[j] == u'.') {
                decimal = true;
                ++j;
                if (j >= n || !isDigit(s[j])) fail(QStringLiteral("a number needs digits after its point"), t.pos);
                while (j < n && isDigit(s[j])) ++j;
            }
            // A name character or a second point right after the digits is refused, so "12ab" and
            // "1.2.3" fail instead of splitting into two tokens.
            if (j < n && (isNameChar(s[j]) || s[j] == u'.')) fail(QStringLiteral("a malformed number"), t.pos);
            const QString digits = s.mid(i, j - i);
            bool ok = false;
            if (decimal) {
                const double d = digits.toDouble(&ok);
                if (!ok || !std::isfinite(d)) fail(QStringLiteral("a malformed number"), t.pos);
                t.number = d;
            } else {
                // An integer beyond the qlonglong range makes toLongLong report failure, which is
                // turned into the "too large" error.
                const qlonglong v = digits.toLongLong(&ok);
                if (!ok) fail(QStringLiteral("a number too large"), t.pos);
                t.number = v;
            }
            t.type = Tok::Number;
            i = j;
        } else if (c == u'(' || c == u')') {
            t.type = c == u'(' ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            QString op(c);
            // Takes the longest operator: "<>", "<=" and ">=" use two characters. "=<" gives "="
            // and then "<", and the parser then fails because it expects a literal.
            if (i + 1 < n && ((c == u'<' && (s[i + 1] == u'>' || s[i + 1] == u'=')) || (c == u'>' && s[i + 1] == u'=')))
                op += s[i + 1];
            t.type = Tok::Op;
            t.text = op;
            i += static_cast<int>(op.size());
        } else if (isNameChar(c)) {
            int j = i;
            while (j < n && isNameChar(s[j])) ++j;
            // Keywords are compared lower-cased, so AND, And and and all match; the error quotes
            // the word as it was written.
            const QString word = s.mid(i, j - i).toLower();
            if (word == u"and") t.type = Tok::And;
            else if (word == u"or") t.type = Tok::Or;
            else if (word == u"not") t.type = Tok::Not;
            else if (word == u"in") t.type = Tok::In;
            else if (word == u"to") t.type = Tok::To;
            else fail(QStringLiteral("unknown word \"%1\"").arg(s.mid(i, j - i)), t.pos);
            i = j;
        } else {
            fail(QStringLiteral("unexpected character \"%1\"").arg(c), t.pos);
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.type = Tok::End;
    // One past the last character, so errors that expect something more point just after the text.
    end.pos = n + 1;
    out.push_back(end);
    return out;
}

// Each grammar level calls the next with depth + 1, so one parenthesis costs four levels. With the
// limit of 64, a comparison inside fifteen nested parentheses passes and a sixteenth level fails.
class Parser {
public:
    Parser(std::vector<Token> tokens, const SelectionSource& source) : t_(std::move(tokens)), src_(source) {}

    std::unique_ptr<SelectionExpr> parseAll()
    {
        auto e = parseOr(0);
        if (peek().type != Tok::End) fail(QStringLiteral("unexpected text after the end of the selection"), peek().pos);
        return e;
    }

private:
    const Token& peek() const { return t_[pos_]; }
    // Never moves past the final End token, so peek and take stay in range however often they are
    // called at the end.
    const Token& take() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }

    static std::unique_ptr<SelectionExpr> node(SelectionExpr::Kind k)
    {
        auto e = std::make_unique<SelectionExpr>();
        e->kind = k;
        return e;
    }

    void checkDepth(int depth, int pos)
    {
        if (depth > MaxSelectionDepth) fail(QStringLiteral("too deeply nested"), pos);
    }

    std::unique_ptr<SelectionExpr> parseOr(int depth)
    {
        // The depth is checked on entry to every level, so deeply nested input is refused before
        // the recursion goes further.
        checkDepth(depth, peek().pos);
        auto first = parseAnd(depth + 1);
        // A single operand is returned unwrapped, so an Or or And node built here has at least two
        // children.
        if (peek().type != Tok::Or) return first;
        auto e = node(SelectionExpr::Kind::Or);
        e->children.push_back(std::move(first));
        while (peek().type == Tok::Or) {
            take();
            e->children.push_back(parseAnd(depth + 1));
        }
        return e;
    }

    std::unique_ptr<SelectionExpr> parseAnd(int depth)
    {
        checkDepth(depth, peek().pos);
        auto first = parseNot(depth + 1);
        if (peek().type != Tok::And) return first;
        auto e = node(SelectionExpr::Kind::And);
        e->children.push_back(std::move(first));
        while (peek().type == Tok::And) {
            take();
            e->children.push_back(parseNot(depth + 1));
        }
        return e;
    }

    std::unique_ptr<SelectionExpr> parseNot(int depth)
    {
        checkDepth(depth, peek().pos);
        if (peek().type == Tok::Not) {
            take();
            auto e = node(SelectionExpr::Kind::Not);
            // "not not x" nests two Not nodes, each one level deeper.
            e->children.push_back(parseNot(depth + 1));
            return e;
        }
        return parsePrimary(depth + 1);
    }

    std::unique_ptr<SelectionExpr> parsePrimary(int depth)
    {
        checkDepth(depth, peek().pos);
        const Token& t = peek();
        if (t.type == Tok::LParen) {
            take();
            auto e = parseOr(depth + 1);
            if (peek().type != Tok::RParen) fail(QStringLiteral("\")\" expected"), peek().pos);
            take();
            return e;
        }
        if (t.type != Tok::Field) fail(QStringLiteral("a field {table.field} expected"), t.pos);
        const Token field = take();
        // terms_ counts comparisons across the whole text, not per group; the 401st fails.
        if (++terms_ > MaxSelectionTerms) fail(QStringLiteral("too many comparisons"), field.pos);
        const QString column = resolve(field);
        // "{t.f} in a to b" becomes a Between node; the order of low and high is not checked.
        if (peek().type == Tok::In) {
            take();
            auto e = node(SelectionExpr::Kind::Between);
            e->column = column;
            e->low = literal();
            if (peek().type != Tok::To) fail(QStringLiteral("\"to\" expected"), peek().pos);
            take();
            e->high = literal();
            return e;
        }
        if (peek().type != Tok::Op) fail(QStringLiteral("a comparison (=, <>, <, >, <=, >=, in) expected"), peek().pos);
        const QString op = take().text;
        auto e = node(SelectionExpr::Kind::Compare);
        e->column = column;
        using O = SelectionExpr::Op;
        // The tokenizer produces only these six operator texts, so the final branch stands for
        // ">=".
        e->op = op == u"=" ? O::Eq : op == u"<>" ? O::Ne : op == u"<" ? O::Lt : op == u">" ? O::Gt : op == u"<=" ? O::Le : O::Ge;
        e->low = literal();
        return e;
    }

    QVariant literal()
    {
        const Token& t = peek();
        // Text literals become QString values; numbers keep the qlonglong or double the tokenizer
        // stored.
        if (t.type == Tok::Text) return QVariant(take().text);
        if (t.type == Tok::Number) return take().number;
        fail(QStringLiteral("a text in quotes or a number expected"), t.pos);
    }

    // The table part must match the source table or one of its aliases, ignoring case. The name
    // returned is the source's spelling: {acc.CODE} against the columns ["Code"] gives "Code".
    QString resolve(const Token& field) const
    {
        const int dot = static_cast<int>(field.text.indexOf(u'.'));
        const QString table = field.text.left(dot);
        const QString name = field.text.mid(dot + 1);
        bool tableOk = table.compare(src_.table, Qt::CaseInsensitive) == 0;
        for (const QString& a : src_.aliases) tableOk = tableOk || table.compare(a, Qt::CaseInsensitive) == 0;
        if (!tableOk) fail(QStringLiteral("the report does not read the table \"%1\"").arg(table), field.pos);
        for (const QString& c : src_.columns)
            if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
        fail(QStringLiteral("\"%1\" has no field \"%2\"").arg(table, name), field.pos);
    }

    // t_ always ends with the End token, and pos_ is the index of the next token to read.
    std::vector<Token> t_;
    size_t pos_ = 0;
    int terms_ = 0;
    // Held by reference, so the source passed in must outlive the parser; Selection::parse uses
    // the parser only within its own call.
    const SelectionSource& src_;
};

// Each literal becomes a placeholder named after the binds' current size, so numbering continues
// from what binds already holds: with two existing binds, the first key is :s2.
QString sqlOf(const SelectionExpr& e, db::Binds& binds, const QString& q)
{
    auto bind = [&binds](const QVariant& v) {
        const QString key = QStringLiteral(":s%1").arg(binds.size());
        binds.append({key, v});
        return key;
    };
    using K = SelectionExpr::Kind;
    switch (e.kind) {
    case K::Compare: {
        // Indexed by the Op value, so this order must match the order of the SelectionExpr::Op
        // enumerators.
        static const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
        return q + db::sql::quotedName(e.column) + u' ' + QLatin1String(ops[static_cast<int>(e.op)]) + u' ' + bind(e.low);
    }
    case K::Between: {
        // The low bound is bound before the high one, so the placeholder numbers rise from left to
        // right.
        const QString lo = bind(e.low);
        const QString hi = bind(e.high);
        return q + db::sql::quotedName(e.column) + QStringLiteral(" BETWEEN ") + lo + QStringLiteral(" AND ") + hi;
    }
    case K::Not: return QStringLiteral("NOT (") + sqlOf(*e.children.front(), binds, q) + u')';
    case K::And:
    case K::Or: {
        QStringList parts;
        // Every child is wrapped in parentheses, so nested Or groups inside an And keep their
        // grouping in SQL.
        for (const auto& c : e.children) parts << u'(' + sqlOf(*c, binds, q) + u')';
        return parts.join(e.kind == K::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    }
    return {};
}

bool isNumber(const QVariant& v)
{
    // Only these stored types count as numbers; a text such as "12" is not one here.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// The number a text becomes where the database applies a number column's affinity to it: blanks
// around an optional sign, digits with an optional point, an optional exponent. Every other text
// ("NaN", "inf", "0x10", "1,000") stays a text.
std::optional<double> numericText(const QString& text)
{
    // "  -1.5e3 " matches with sign "-" and digits "1.5e3"; "1." and ".5" match as well.
    static const QRegularExpression shape(
        QStringLiteral("^[ \\t\\n\\v\\f\\r]*([+-]?)((?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \\t\\n\\v\\f\\r]*$"));
    const auto m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QByteArray digits = m.captured(2).toLatin1();
    double d = 0;
    // Only the unsigned part is read; the captured sign is applied on return.
    const auto [end, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), d);
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        const qsizetype e = digits.indexOf('e') >= 0 ? digits.indexOf('e') : digits.indexOf('E');
        // An exponent without a minus means overflow ("1e400" becomes infinity); with a minus it
        // means underflow ("1e-400" becomes 0).
        d = (e >= 0 && digits.at(e + 1) != '-') ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return m.captured(1) == u"-" ? -d : d;
}

// A number as the database writes it where a text column's affinity turns it into a text:
// integers plainly, reals with 15 significant digits and always a point ("3.0", "1.0e+20").
QString numberAsText(const QVariant& number)
{
    // Every type except Double is written through toLongLong.
    if (number.typeId() != QMetaType::Double) return QString::number(number.toLongLong());
    // 3.0 gives "3", which becomes "3.0"; 1e20 gives "1e+20", which becomes "1.0e+20".
    QString t = QString::number(number.toDouble(), 'g', 15);
    if (!t.contains(u'.')) {
        const qsizetype e = t.indexOf(u'e');
        t.insert(e < 0 ? t.size() : e, QStringLiteral(".0"));
    }
    return t;
}

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

int compareNumbers(const QVariant& a, const QVariant& b)
{
    // Two integers compare exactly as qlonglong; if either side is a double, both become doubles,
    // so 2 and 2.0 compare equal.
    if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

// Texts compare as the database compares them: by their UTF-8 bytes (code point order), so a
// character beyond U+FFFF sorts after every character below it.
int compareTexts(const QString& a, const QString& b) { return sign(a.toUtf8().compare(b.toUtf8())); }

// -1, 0, 1, or nothing when the value is null, by the database's rules for a column of numbers
// (a text literal that reads as a number compares as that number; any other text sorts after
// every number) and a column of texts (a number literal compares as the text the database
// writes for it).
std::optional<int> compareValues(const QVariant& value, const QVariant& literal)
{
    // A null or invalid cell yields no result, which the callers treat as unknown.
    if (value.isNull() || !value.isValid()) return std::nullopt;
    if (isNumber(value)) {
        if (isNumber(literal)) return compareNumbers(value, literal);
        const auto l = numericText(literal.toString());
        // A number cell against a text that is not numeric gives -1: the cell sorts before the
        // text.
        if (!l) return -1;
        return compareNumbers(value, QVariant(*l));
    }
    // A number literal is compared as its written text: 3.0 equals the cell "3.0", while 3 does
    // not.
    const QString l = isNumber(literal) ? numberAsText(literal) : literal.toString();
    return compareTexts(value.toString(), l);
}

// Three-valued: nullopt means unknown. value is called once for each Compare or Between node
// reached.
std::optional<bool> evaluate(const SelectionExpr& e, const std::function<QVariant(const QString&)>& value)
{
    using K = SelectionExpr::Kind;
    switch (e.kind) {
    case K::Compare: {
        const auto c = compareValues(value(e.column), e.low);
        if (!c) return std::nullopt;
        using O = SelectionExpr::Op;
        switch (e.op) {
        case O::Eq: return *c == 0;
        case O::Ne: return *c != 0;
        case O::Lt: return *c < 0;
        case O::Gt: return *c > 0;
        case O::Le: return *c <= 0;
        case O::Ge: return *c >= 0;
        }
        return std::nullopt;
    }
    case K::Between: {
        const QVariant v = value(e.column);
        const auto lo = compareValues(v, e.low);
        const auto hi = compareValues(v, e.high);
        if (!lo || !hi) return std::nullopt;
        // Both ends are inclusive: the value must be at least low and at most high.
        return *lo >= 0 && *hi <= 0;
    }
    case K::Not: {
        const auto r = evaluate(*e.children.front(), value);
        if (!r) return std::nullopt;
        return !*r;
    }
    case K::And: {
        bool unknown = false;
        for (const auto& c : e.children) {
            const auto r = evaluate(*c, value);
            // A false child returns at once, so later children are not evaluated; false outranks
            // unknown.
            if (r && !*r) return false;
            if (!r) unknown = true;
        }
        if (unknown) return std::nullopt;
        return true;
    }
    case K::Or: {
        bool unknown = false;
        for (const auto& c : e.children) {
            const auto r = evaluate(*c, value);
            // A true child returns at once; true outranks unknown, and unknown outranks false.
            if (r && *r) return true;
            if (!r) unknown = true;
        }
        if (unknown) return std::nullopt;
        return false;
    }
    }
    return std::nullopt;
}

}  // namespace

Selection Selection::parse(const QString& text, const SelectionSource& source)
{
    Selection s;
    // A blank-only text returns an empty Selection without being tokenized.
    if (text.trimmed().isEmpty()) return s;
    // The length is checked before tokenizing, and the limit itself is reported as the position.
    if (text.size() > MaxSelectionLength) fail(QStringLiteral("the text is too long"), MaxSelectionLength);
    Parser p(tokenize(text), source);
    s.root_ = p.parseAll();
    return s;
}

QString Selection::toSql(db::Binds& binds, const QString& qualifier) const
{
    // An empty selection gives an empty string and adds nothing to binds.
    if (!root_) return {};
    return sqlOf(*root_, binds, qualifier);
}

bool Selection::matches(const std::function<QVariant(const QString&)>& value) const
{
    if (!root_) return true;
    // A root that evaluates to unknown counts as no match.
    return evaluate(*root_, value).value_or(false);
}

}  // namespace reports
