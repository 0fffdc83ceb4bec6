#include "core/DateText.h"

#include <QLocale>

namespace core::DateText {

QDate minDate() { return QDate(2000, 1, 1); }
QDate maxDate() { return QDate(2099, 12, 31); }

QDate clamp(const QDate& d)
{
    if (!d.isValid()) return d;
    if (d < minDate()) return minDate();
    if (d > maxDate()) return maxDate();
    return d;
}

QString toStored(const QDate& d)
{
    if (!d.isValid() || d < minDate() || d > maxDate()) return {};
    return QLocale::c().toString(d, QStringLiteral("yyMMdd"));
}

QDate fromStored(QStringView stored)
{
    if (stored.size() != 6) return {};
    for (QChar c : stored)
        if (c < u'0' || c > u'9') return {};
    int yy = stored.left(2).toInt();
    int mm = stored.mid(2, 2).toInt();
    int dd = stored.mid(4, 2).toInt();
    return QDate(2000 + yy, mm, dd);
}

namespace {

// A date format text as the windows write it ("yymmdd", "DD-MMM-YY", "dd-MMM-yyyy") in Qt's
// letters: a date has no minutes, so every "m" is the month; day and year letters in any case.
QString qtDateFormat(QStringView format)
{
    QString out = format.toString();
    for (QChar& c : out) {
        if (c == u'm') c = u'M';
        else if (c == u'D') c = u'd';
        else if (c == u'Y') c = u'y';
    }
    return out;
}

}  // namespace

QString toShown(const QDate& d, QStringView format)
{
    if (!d.isValid()) return {};
    return QLocale::c().toString(d, qtDateFormat(format));
}

QString storedToShown(QStringView stored, QStringView format)
{
    QDate d = fromStored(stored);
    return d.isValid() ? toShown(d, format) : stored.toString();
}

QString systemShort(const QDate& d, const QLocale& locale)
{
    if (!d.isValid()) return {};
    return locale.toString(d, QLocale::ShortFormat);
}

QString monthStart(const QDate& d) { return toStored(QDate(d.year(), d.month(), 1)); }

QString monthEnd(const QDate& d) { return toStored(QDate(d.year(), d.month(), d.daysInMonth())); }

}  // namespace core::DateText
