#pragma once
#include <QString>
#include <QStringList>

// What the chart-of-accounts report window hands to the report launch.
namespace reports::coa {

inline const QString BaseName = QStringLiteral("01rptCOA");
inline const QString Title = QStringLiteral("Chart of Accounts");

enum class Choice { All, Active, Inactive };

struct LaunchTexts {
    QStringList formulas;  // the Call text, then the Pad text
    QString selection;     // empty: every row
};

// The account choice -> Call formula and selection; Auto Pad -> the Pad formula.
LaunchTexts launchTexts(Choice choice, bool autoPad);

}  // namespace reports::coa
