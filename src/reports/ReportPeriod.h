#pragma once
#include <QDate>
#include <QString>

// The choices of a ledger-style report window as its fills and its launch read them: all
// transactions or a date range, the cheque filter and the Auto Pad box.
namespace reports {

struct ReportPeriod {
    bool all = true;          // "All Transaction": no date condition on the period rows
    QDate from;               // the range's first day (both days belong to the period)
    QDate to;                 // the range's last day
    bool allCheques = false;  // "Including All Cheque": withheld cheques count too
    bool autoPad = true;      // "Auto Pad"

    // The range's days as stored date texts ("yyMMdd").
    QString startText() const;
    QString endText() const;

    // The cheque filter of the period's journal rows on a column: cleared rows only
    // ("nBankPost = 0"), or all but dishonoured ones. The cheque state holds 0, 1 or 2, so the
    // second is written as "IN (0, 1)", which the journal's account indexes can seek.
    QString chequeCondition(const QString& column = QStringLiteral("nBankPost")) const;

    // The Pad character "1" or "0", and the formula texts handed to the cash reports:
    // "Pad='1'", "DateFrom = 'From '+'01-Mar-25'+' To'" and "DateTo = '31-Mar-25'"; both dates
    // are empty texts with "All Transaction".
    QString padCharacter() const;
    QString padFormula() const;
    QString dateFromFormula() const;
    QString dateToFormula() const;
    // The two ledgers' date formulas, with their own blanks: "DateFrom =''" and "DateTo =  ''"
    // with "All Transaction", else "DateFrom =  'From  '+'01-Mar-25'+ ' To ' " and
    // "DateTo =  '31-Mar-25'".
    QString ledgerDateFromFormula() const;
    QString ledgerDateToFormula() const;
    // A day as the formulas show it: "DD-MMM-YY" with English month names.
    static QString formulaDate(const QDate& day);
};

}  // namespace reports
