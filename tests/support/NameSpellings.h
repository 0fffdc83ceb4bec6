#pragma once
#include <QString>

#include <string>

// Two spellings of one name that look alike to a reader (a serial, a category or unit name): white
// space of every kind or invisible characters around it, white space of another kind or length
// inside it, another case (the Kelvin sign, full case folding, letters beyond English). The program
// holds each pair for one name.
namespace testing_support {

struct NameSpelling {
    const char16_t* one;
    const char16_t* other;
    QString first() const { return QString::fromUtf16(one); }
    QString second() const { return QString::fromUtf16(other); }
    // The second spelling's characters, for a test's trace.
    std::string shown() const { return second().toUtf8().toHex(' ').toStdString(); }
};

inline constexpr NameSpelling NameSpellings[] = {
    {u"SN-4", u"sn-4"},       {u"SN-4", u" Sn-4 "},         {u"SN-4", u"SN-4\t"},         {u"SN-4", u"\u00A0SN-4"},
    {u"SN-4", u"SN-4\u3000"}, {u"SN-4", u"\r\nSN-4\r\n"},   {u"SN-4", u"SN-4\u200B"},     {u"SN-4", u"\uFEFFSN-4"},
    {u"KB-4", u"\u212Ab-4"},  {u"\u00C4B-4", u"\u00E4b-4"}, {u"Stra\u00DFe", u"STRASSE"}, {u"Tools", u" \tTools\u2060 "},
    {u"SN-4", u"SN-4\uFE0F"}, {u"SN-4", u"\u3164SN-4"},     {u"SN 4", u"SN\u00A04"},     {u"SN 4", u"SN \u200B\t4"},
};

}  // namespace testing_support
