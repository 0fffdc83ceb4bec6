#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What differs between the report windows that share one frame (ReportFrame): one row per
// window. The frame builds its controls, its Enter chain, its timer and its pointer from the row;
// the window supplies its own controls, its fill and its launch values.
namespace reports {

struct ReportFrameRow {
    // Which date pickers the window has.
    enum class Pickers {
        Range,       // fromDate "From" and ToDate "To"
        UpTo,        // fromDate alone, labelled "Up to"
        Till,        // ToDate alone, labelled "Till"
        MonthRange,  // the window's own month picker besides fromDate and ToDate
    };
    // The opening-balance options optWOB / optWoOB.
    enum class Opening {
        None,            // not on the window
        HiddenExcluded,  // present, hidden, "Excluded Opening Balance" selected
        ShownIncluded,   // shown, "Included Opening Balance" selected
    };
    // The account box cboAccCodeFirst.
    enum class AccountBox { None, List, TypedCombo };

    QString windowClass;
    QString caption;  // window caption
    QString title;    // Label23
    Pickers pickers = Pickers::Range;
    bool periodOptions = false;  // optAll "All Transaction" / optRange "Date Wise Transaction"
    // With the period options: the pickers are enabled when the window opens, although "All
    // Transaction" is selected, until an option is clicked. Otherwise they open disabled.
    bool pickersEnabledAtOpen = false;
    Opening opening = Opening::None;
    bool chequeBox = false;  // chkCheque "Including All Cheque"
    AccountBox accountBox = AccountBox::None;
    QString buttonFrame = QStringLiteral("Frame1");       // the frame around Preview, Exit and Auto Pad
    std::vector<std::pair<QString, QString>> enterChain;  // Enter in the first moves to the second
    int timerMs = 0;                                      // 0: no timer, the report launches inside Preview
    bool hourglass = true;                                // Preview shows the hourglass (the statements leave it)
    QString storedTitle;                                  // the report control's own preview title; empty: set at launch
    // The tables Preview's fill writes (raw names): a report work table, or master tables whose
    // work columns the report computes. The fill writes their temporary stand-ins and the
    // report's rows are read from them after the fill (ReportFill); none: the report reads the
    // company file as it is.
    QStringList writes;
    // The fill reads figures of the company file that the launch passes (and writes no table):
    // they and the report's rows (those of the launch's selection) are read in one read
    // transaction too, and the rows from the temporary storage after it.
    bool fillReads = false;
    QStringList reportFiles;  // report base names
};

// The fourteen rows: the three cash and ledger windows, then the eleven of the financial
// statements and inventory reports.
const std::vector<ReportFrameRow>& reportFrameRows();
// The row of a window class; raises core::Error for a class without one.
const ReportFrameRow& reportFrameRow(const QString& windowClass);

}  // namespace reports
