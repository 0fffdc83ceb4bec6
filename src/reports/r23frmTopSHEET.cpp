#include "reports/r23frmTopSHEET.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "reports/TopSheet.h"
#include "reports/engine/Formula.h"
#include "ui/DatePicker.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>

namespace reports {

r23frmTopSHEET::r23frmTopSHEET(ui::Env& env, QWidget* parent)
    : ReportFrame(env, reportFrameRow(QStringLiteral("r23frmTopSHEET")), parent)
{
    Label1 = ui::named<QLabel>(ownArea(), "Label1", QStringLiteral("Reporting Month"));
    Label1->setGeometry(0, 4, 120, 20);
    DTMONTH = ui::named<QDateEdit>(ownArea(), "DTMONTH");
    ui::setupDatePicker(DTMONTH, QStringLiteral("MMM-yyyy"));
    DTMONTH->setToolTip(QStringLiteral("Click to pick a date"));
    DTMONTH->setGeometry(124, 0, 150, 26);
    ownArea()->setFixedHeight(30);
    ui::setTextColor(Label1, ui::themeColor(state()));

    const QDate today = QDate::currentDate();
    DTMONTH->setDate(QDate(today.year(), today.month(), 1));
    monthPicked();
    connect(DTMONTH, &QDateEdit::dateChanged, this, &r23frmTopSHEET::monthPicked);
    // A click on the month picker sets the period again, as a new month does: on its text (the
    // picker's edit line takes those clicks), on its button, or on a day of its calendar, the
    // month already shown included (which changes no date).
    ui::onPickerClick(
        DTMONTH, [this] { monthPicked(); }, QEvent::MouseButtonPress);
    connect(DTMONTH->calendarWidget(), &QCalendarWidget::clicked, this, &r23frmTopSHEET::monthPicked);
    finishLoad();
}

void r23frmTopSHEET::monthPicked()
{
    const auto [first, last] = topsheet::monthRange(DTMONTH->date());
    fromDate->setDate(first);
    ToDate->setDate(last);
}

void r23frmTopSHEET::fill(db::Connection& db) { topsheet::fill(db, fromDate->date(), ToDate->date(), state().CurrentUser); }

LaunchValues r23frmTopSHEET::launchValues() const
{
    // RptTitle ='TOP Sheet From   '+'<From>'+'  To  '+'<To>', the days in the system's short form.
    const QString title = Formula::text(QStringLiteral("RptTitle ="),
                                        {QStringLiteral("TOP Sheet From   "), core::DateText::systemShort(fromDate->date()),
                                         QStringLiteral("  To  "), core::DateText::systemShort(ToDate->date())});
    // The report reads the previewing user's rows (its definition's user column).
    return {QStringLiteral("TOP Sheet"), QStringLiteral("23rptTopSHEET"), {period().padFormula(), title}, std::nullopt};
}

}  // namespace reports
