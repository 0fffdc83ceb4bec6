#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

// The shared text helpers of list items ("name, code") and file names. Positions count from 1
// and comparisons are exact. A null value raises core::Error with the invalid-use-of-null text;
// a missing separator where one is required raises the invalid-argument text.
namespace core {

QString TextBeforeDot(const QVariant& value);    // "Acme.kpr" -> "Acme"; no "." raises
QString TextBeforeComma(const QVariant& value);  // "Cash, 001" -> "Cash"; no ", " raises
QString DecimalPointIn(const QVariant& value);   // "." when the text holds one, else ""
QString TextAfterComma(const QVariant& value);   // "Cash, 001" -> "001"; see the .cpp for odd inputs
QString ShortDateText(const QString& stored);    // "250131" -> "25-01-31"; blank -> ""
QString CommaPosition(const QVariant& value);    // "Cash, 001" -> "5"; none -> "0"

// Texts that name one thing: a serial number, a category or a unit name. Two texts name one thing
// when their keys are equal; every check, look-up, list and search of such names compares keys,
// which the company file holds beside each name (db/NameKeys.h), written by the program alone.
//
// The text as it is stored: white space of every kind (tab, line breaks, no-break and ideographic
// spaces, ...) and invisible characters (format characters of Unicode category Cf: zero-width
// space, byte order mark, ...; and the other characters Unicode tells a reader never to see:
// variation selectors, the combining grapheme joiner, Hangul fillers, ...) taken off at both ends;
// everything between, and the letters as typed, kept.
QString nameText(const QString& typed);
// The key of a name: nameText without the invisible characters inside it either, each run of
// white space inside it one plain space ("SN 1" with a no-break space, a tab or two spaces is
// "SN 1"), in one case (Unicode full case folding: "SN-1", "sn-1" and "Sn-1" are one key, as are
// "Kabel" spelt with the Kelvin sign and with K, and "ä" and "Ä") and one composed form (an "ä"
// typed as "a" and a combining diaeresis is the "ä" typed as one character). Equal keys, one name.
// The company file holds the keys as this computes them (db/NameKeys.h): a change here makes its
// keys stale, and needs an upgrade that computes them again.
QString nameKey(const QString& text);
// True when the two texts are one spelling, letter case aside: character by character, the same
// character or one letter in two cases ("Admin", "ADMIN"). A look-alike letter is another
// spelling: the dotless "ı" is not "i", the long "ſ" not "s", the Kelvin sign not "K"
// (their keys are one all the same). Blanks and invisible characters count as characters.
bool sameSpellingAsideCase(const QString& a, const QString& b);

// The characters of the text other than plain printable ASCII (a blank to "~"), each named by its
// code point ("U+212A") once, in the order they first appear. A look-alike letter or an invisible
// character cannot be told by its look; its code point tells a reader which one the text holds.
QStringList codePointsBeyondAscii(const QString& text);

// True when the text is valid Unicode: it holds no half of a character (a surrogate without its
// pair), so that it is written to the company file as valid UTF-8.
bool isWholeText(QStringView text);
// Raises core::Error naming the box (by its caption) when its text is not whole.
void checkWholeText(const QString& text, const QString& boxCaption);
// checkWholeText for each box (caption, text) a store writes, in the order given.
void checkWholeTexts(std::initializer_list<std::pair<QString, QString>> boxes);
// The refusal of checkWholeText.
QString brokenTextRefusal(const QString& boxCaption);

// The controls that change the direction in which the text around them is shown: the embedding
// and override controls (U+202A to U+202E) and the isolate controls (U+2066 to U+2069). In a name
// they make one name show as another ("Fur" + U+202E + "erutin" shows as "Furniture"). The marks
// U+200E and U+200F only say which way a neutral character reads and are no such control.
bool isDirectionControl(char32_t u);
// The first direction control of the text, or none (0).
char32_t directionControlIn(QStringView text);
// Raises core::Error naming the box when the text of a name or serial (as it is stored) is not
// whole (checkWholeText) or holds a direction control (directionControlRefusal).
void checkNameText(const QString& text, const QString& boxCaption);
// The refusal of a name holding the direction control `u`.
QString directionControlRefusal(const QString& boxCaption, char32_t u);

}  // namespace core
