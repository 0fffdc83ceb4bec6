#pragma once
#include <QString>
#include <QStringList>

// Formula texts handed to a report: a formula field's name, "=", and one or more literals in
// single quotes joined with "+" or "&" ("Call ='2'", "DateFrom =  'From  '+'01-Mar-25'+ ' To ' ",
// "DateFrom =  'Item History Report of RICE' & ' Till 15/03/2025' ").
// Windows build them only through these functions, which double every quote inside an inserted
// value, so a user or party name with a quote can never end the literal early.
namespace reports::Formula {

// A value as a literal: 'O''Brien'.
QString literal(const QString& value);
// "<head>" followed by the literals joined with "+" : text("Printed = ", {user}).
QString text(const QString& head, const QStringList& values);
// The Auto Pad text: "Pad='1'" when ticked, "Pad='0'" otherwise.
QString padText(bool autoPad);

// Selection texts with an inserted value, escaped the same way:
// fieldEquals("tbl02Statement", "tuser", user) gives "{tbl02Statement.tuser} = 'ANNA'";
// fieldInRange("7tblSale", "dDate", a, b) gives "{7tblSale.dDate} in '250301' to '250331'".
QString fieldEquals(const QString& table, const QString& field, const QString& value);
QString fieldInRange(const QString& table, const QString& field, const QString& low, const QString& high);

// A formula text taken apart: the field name and the joined value.
struct Parsed {
    QString name;
    QString value;
};
// Parses a formula text; raises core::Error for anything but name = literal { (+|&) literal }.
Parsed parse(const QString& text);

}  // namespace reports::Formula
