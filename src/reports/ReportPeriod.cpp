/*
 * Turns a ReportPeriod's choices into the texts its fills and launch read: stored date texts
 * through core::DateText, a cheque condition on one journal column, and formula strings built with
 * Formula for the cash and ledger reports. With all set, each date formula carries an empty text
 * in place of the range's days.
 */
#include "reports/ReportPeriod.h"

#include "core/DateText.h"
#include "reports/engine/Formula.h"

namespace reports {

QString ReportPeriod::startText() const { return core::DateText::toStored(from); }
QString ReportPeriod::endText() const { return core::DateText::toStored(to); }

QString ReportPeriod::chequeCondition(const QString& column) const
{
    // For the default column: allCheques gives "nBankPost IN (0, 1)", otherwise "nBankPost = 0".
    return allCheques ? column + QStringLiteral(" IN (0, 1)") : column + QStringLiteral(" = 0");
}

QString ReportPeriod::padCharacter() const { return autoPad ? QStringLiteral("1") : QStringLiteral("0"); }

QString ReportPeriod::padFormula() const { return Formula::padText(autoPad); }

QString ReportPeriod::formulaDate(const QDate& day) { return core::DateText::toShown(day, u"DD-MMM-YY"); }

QString ReportPeriod::dateFromFormula() const
{
    if (all) return Formula::text(QStringLiteral("DateFrom = "), {QString()});
    return Formula::text(QStringLiteral("DateFrom = "), {QStringLiteral("From "), formulaDate(from), QStringLiteral(" To")});
}

QString ReportPeriod::dateToFormula() const
{
    return Formula::text(QStringLiteral("DateTo = "), {all ? QString() : formulaDate(to)});
}

QString ReportPeriod::ledgerDateFromFormula() const
{
    // Assembled piece by piece rather than with Formula::text, so the blanks around "=" and the
    // '+' joins differ from dateFromFormula's.
    if (all) return QStringLiteral("DateFrom =") + Formula::literal(QString());
    return QStringLiteral("DateFrom =  ") + Formula::literal(QStringLiteral("From  ")) + u'+' +
           Formula::literal(formulaDate(from)) + QStringLiteral("+ ") + Formula::literal(QStringLiteral(" To ")) + u' ';
}

QString ReportPeriod::ledgerDateToFormula() const
{
    return QStringLiteral("DateTo =  ") + Formula::literal(all ? QString() : formulaDate(to));
}

}  // namespace reports
