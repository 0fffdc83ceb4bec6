/*
 * Builds the quoted texts a report is handed and reads a formula text back. Every builder passes
 * inserted values through literal(), so they share one quoting rule. parse() walks the text once
 * with an index, taking a name, "=", then literals and joiners in turn, and refuses anything else
 * by throwing core::Error with the whole text.
 */
#include "reports/engine/Formula.h"

#include "core/Error.h"

namespace reports::Formula {

QString literal(const QString& value)
{
    QString v = value;
    // Doubling each quote leaves the closing quote as the only single one: O'Brien becomes
    // 'O''Brien', which parse() reads back as O'Brien.
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

QString text(const QString& head, const QStringList& values)
{
    QStringList parts;
    for (const QString& v : values) parts << literal(v);
    // An empty list gives the head alone, with no literal after it.
    return head + parts.join(u'+');
}

QString padText(bool autoPad) { return QStringLiteral("Pad=") + literal(autoPad ? QStringLiteral("1") : QStringLiteral("0")); }

QString fieldEquals(const QString& table, const QString& field, const QString& value)
{
    return QStringLiteral("{%1.%2} = ").arg(table, field) + literal(value);
}

QString fieldInRange(const QString& table, const QString& field, const QString& low, const QString& high)
{
    return QStringLiteral("{%1.%2} in ").arg(table, field) + literal(low) + QStringLiteral(" to ") + literal(high);
}

namespace {
[[noreturn]] void fail(const QString& text)
{
    throw core::Error(QStringLiteral("The report formula \"%1\" is not valid.").arg(text));
}
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
}  // namespace

Parsed parse(const QString& text)
{
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n && isBlank(text[i])) ++i;
    Parsed p;
    while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_') && text[i].unicode() < 128) p.name += text[i++];
    if (p.name.isEmpty()) fail(text);
    while (i < n && isBlank(text[i])) ++i;
    if (i >= n || text[i] != u'=') fail(text);
    ++i;
    // True before each literal and false before each joiner, so literals and joiners must
    // alternate.
    bool expectLiteral = true;
    while (true) {
        while (i < n && isBlank(text[i])) ++i;
        if (i >= n) break;
        if (expectLiteral) {
            if (text[i] != u'\'') fail(text);
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\'') {
                    // A doubled quote inside a literal adds one quote and the literal goes on:
                    // 'a''b' gives a'b.
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        p.value += u'\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                p.value += text[i++];
            }
            // Text that ends inside a literal is refused.
            if (!closed) fail(text);
            // Joined literals run together in p.value: 'From '+'01-Mar-25' gives From 01-Mar-25.
            expectLiteral = false;
        } else {
            // "+" and "&" both join two literals.
            if (text[i] != u'+' && text[i] != u'&') fail(text);
            ++i;
            expectLiteral = true;
        }
    }
    if (expectLiteral) fail(text);  // nothing after "=", or a trailing "+"
    return p;
}

}  // namespace reports::Formula
