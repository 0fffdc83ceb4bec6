/*
 * Builds the item history window: a category box above a name-and-code item box. The item box's
 * text decides whether Preview is enabled and which item the fill writes history rows for.
 * SimpleCombo keeps an edit line and an always-open list in step, and passes every edit change on
 * as textChanged. Picking a category refills the item list through fillItems, and updatePreview
 * then checks the box's text against the item table. fill resolves the item through the fill's own
 * connection, writes the previewing user's history rows, and records the item and day that
 * launchValues later uses for the report's title.
 */
#include "reports/r03frmItemLedger.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Error.h"
#include "core/TextHelpers.h"
#include "db/SqlText.h"
#include "db/Tables.h"
#include "reports/StockFigures.h"
#include "reports/engine/Formula.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace reports {

SimpleCombo::SimpleCombo(QWidget* parent) : QWidget(parent)
{
    // No margins or spacing, so the edit line sits directly on top of the list as one control.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit = ui::named<QLineEdit>(this, "edit");
    list = ui::named<QListWidget>(this, "list");
    layout->addWidget(edit);
    layout->addWidget(list);
    // Focus given to the whole widget goes to the edit line, so keyboard entry reaches the text.
    setFocusProxy(edit);
    // Every edit change, whether typed or copied from the list, goes out as textChanged; the item
    // window uses it to check Preview again.
    connect(edit, &QLineEdit::textChanged, this, &SimpleCombo::textChanged);
    // Moving the list's current entry copies its "name, code" text into the edit line; a null
    // current entry, as after a clear, leaves the text alone.
    connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (current) edit->setText(current->text());
    });
    // A click on the entry already current (after typing in the edit line) puts it back too.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* clicked) { edit->setText(clicked->text()); });
}

QString SimpleCombo::text() const { return edit->text(); }
void SimpleCombo::setText(const QString& text) { edit->setText(text); }

void SimpleCombo::clear()
{
    list->clear();
    edit->clear();
}

void SimpleCombo::addItem(const QString& name, const QString& code)
{
    // The shown text is "name, code", for example "Bolt, B01"; the code alone is kept under
    // Qt::UserRole, so item() can recover it from an exact text match.
    auto* item = new QListWidgetItem(name + QStringLiteral(", ") + code, list);
    item->setData(Qt::UserRole, code);
}

void SimpleCombo::selectFirst()
{
    // An empty list leaves the edit line as it is, and it is already blank after clear().
    if (list->count() == 0) return;
    list->setCurrentRow(0);
    edit->setText(list->item(0)->text());
}

r03frmItemLedger::r03frmItemLedger(ui::Env& env, QWidget* parent)
    : ReportFrame(env, reportFrameRow(QStringLiteral("r03frmItemLedger")), parent)
{
    lblCategory = ui::named<QLabel>(ownArea(), "lblCategory", QStringLiteral("Category"));
    lblCategory->setGeometry(0, 4, 70, 20);
    cboItem = ui::named<QComboBox>(ownArea(), "cboItem");
    cboItem->setGeometry(72, 0, 300, 26);
    Label3 = ui::named<QLabel>(ownArea(), "Label3", QStringLiteral("Item"));
    Label3->setGeometry(0, 38, 70, 20);
    // The box is 180 high because its list is always open; the own area grows to 216 to fit it
    // below the category row at 34.
    cboAccCodeFirst = new SimpleCombo(ownArea());
    cboAccCodeFirst->setObjectName(QStringLiteral("cboAccCodeFirst"));
    cboAccCodeFirst->setGeometry(72, 34, 372, 180);
    ownArea()->resize(ownArea()->width(), 216);
    connect(cboItem, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { pickCategory(); }); });
    // Each change of the item box's text checks again whether Preview may run.
    connect(cboAccCodeFirst, &SimpleCombo::textChanged, this, &r03frmItemLedger::updatePreview);

    guarded([this] {
        // Every item is listed first, so the box has entries even when there are no categories.
        ListAllItems();
        db::Query q =
            state().db().query(QStringLiteral("SELECT tGroupName FROM %1 ORDER BY tGroupCode").arg(db::tables::ItemGroup));
        QStringList names;
        while (q.next()) names << q.text(QStringLiteral("tGroupName"));
        {
            // Signals are blocked while names are added and the index cleared, so pickCategory
            // does not run during the fill; index -1 makes the later setCurrentIndex(0) a real
            // change that emits.
            const QSignalBlocker block(cboItem);
            cboItem->addItems(names);
            cboItem->setCurrentIndex(-1);
        }
        // Picking the first category fills the item box with its items.
        if (!names.isEmpty()) cboItem->setCurrentIndex(0);
    });
    // Run after the load so Preview's enabled state matches whatever the box holds now.
    updatePreview();
    finishLoad();
    // Enter in the item box's edit line or list moves on to Preview, as Enter on the box does.
    keys().enterMovesTo(cboAccCodeFirst->edit, CmdPrev);
    keys().enterMovesTo(cboAccCodeFirst->list, CmdPrev);
}

void r03frmItemLedger::fillItems(const QString& sql, const db::Binds& binds)
{
    // The item box's own textChanged stays silent while the list is rebuilt and the first entry
    // chosen; callers run updatePreview once afterwards.
    const QSignalBlocker block(cboAccCodeFirst);
    cboAccCodeFirst->clear();
    db::Query q = state().db().query(sql, binds);
    while (q.next()) cboAccCodeFirst->addItem(q.text(QStringLiteral("tItemName")), q.text(QStringLiteral("tItemCode")));
    // With no rows, the edit line stays blank after the clear above, so Preview is switched off.
    cboAccCodeFirst->selectFirst();
}

void r03frmItemLedger::ListAllItems()
{
    // Ordered by name, then by code, so items that share a name keep a fixed order.
    fillItems(QStringLiteral("SELECT tItemName, tItemCode FROM %1 ORDER BY tItemName, tItemCode").arg(db::tables::Item), {});
    updatePreview();
}

void r03frmItemLedger::pickCategory()
{
    // The items of the category's name in any spelling (as names are compared: by key).
    fillItems(QStringLiteral("SELECT tItemName, tItemCode FROM %1 WHERE %2 = :g ORDER BY tItemName, tItemCode")
                  .arg(db::tables::Item, db::sql::nameKey("tGroupName")),
              {{QStringLiteral(":g"), core::nameKey(cboItem->currentText())}});
    updatePreview();
}

r03frmItemLedger::Item r03frmItemLedger::item(db::Connection* db) const
{
    Item it;
    const QString text = cboAccCodeFirst->text();
    // Blank text or no open company gives the empty item, which disables Preview and makes fill
    // refuse.
    if (text.trimmed().isEmpty() || !state().hasCompany()) return it;
    // Text equal to a listed entry, such as "Bolt, B01", yields that entry's stored code B01; any
    // other text is tried, trimmed, as a code itself.
    const QList<QListWidgetItem*> listed = cboAccCodeFirst->list->findItems(text, Qt::MatchExactly);
    const QString code = listed.isEmpty() ? text.trimmed() : listed.first()->data(Qt::UserRole).toString();
    db::Query q = (db ? *db : state().db())
                      .query(QStringLiteral("SELECT tItemCode, tItemName FROM %1 WHERE tItemCode = :c").arg(db::tables::Item),
                             {{QStringLiteral(":c"), code}});
    // With no matching row both fields stay empty, so a typed text that is not an item code counts
    // as no item.
    if (q.next()) {
        it.code = q.text(QStringLiteral("tItemCode"));
        it.name = q.text(QStringLiteral("tItemName"));
    }
    return it;
}

void r03frmItemLedger::updatePreview() { CmdPrev->setEnabled(!item().code.isEmpty()); }

void r03frmItemLedger::fill(db::Connection& db)
{
    // Read through the fill's own connection: the company connection waits while the fill reads.
    const Item it = item(&db);
    // Refused before any rows are written; filled_ keeps the previous Preview's item.
    if (it.code.isEmpty()) throw core::Error(QStringLiteral("Pick an item."));
    // The Till day is passed in its stored form, and the rows are tagged with the current user,
    // which launchValues filters on.
    stock::fillItemHistory(db, it.code, core::DateText::toStored(ToDate->date()), state().CurrentUser);
    // Recorded only after the history is written, so a failing fill leaves the last successful
    // launch values in place.
    filled_ = it;
    filledTill_ = ToDate->date();
}

LaunchValues r03frmItemLedger::launchValues() const
{
    // The item and the day the rows were filled for: the box or the picker changed before the
    // tick would title one item's rows with another name, or with none.
    const Item& it = filled_;
    // The DateFrom formula joins the two literals with &, so the heading reads "Item History
    // Report of <name> Till <day>", with the day in the system's short form.
    const QString till = core::DateText::systemShort(filledTill_);
    return {QStringLiteral("History of ") + it.name,
            QStringLiteral("03rptItemLedger"),
            {QStringLiteral("DateFrom =  ") + Formula::literal(QStringLiteral("Item History Report of ") + it.name) +
                 QStringLiteral(" & ") + Formula::literal(QStringLiteral(" Till ") + till) + u' ',
             period().padFormula()},
            Formula::fieldEquals(QStringLiteral("tbl00ItemLedger"), QStringLiteral("tUser"), state().CurrentUser)};
}

}  // namespace reports
