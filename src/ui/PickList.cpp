#include "ui/PickList.h"

#include "db/SqlText.h"
#include "db/Tables.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace ui {

void fillNameCodeList(QComboBox* list, db::Connection& c, const QString& sql, const db::Binds& binds, const QString& nameColumn,
                      const QString& codeColumn, bool selectFirst)
{
    db::Query q = c.query(sql, binds);
    const QSignalBlocker block(list);
    list->clear();
    while (q.next()) {
        const QString code = q.text(codeColumn);
        list->addItem(q.text(nameColumn) + QStringLiteral(", ") + code, code);
    }
    list->setCurrentIndex(selectFirst && list->count() > 0 ? 0 : -1);
}

QString pickedCode(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentData().toString(); }

std::optional<QString> namedCode(const QComboBox* list)
{
    const QString text = list->currentText();
    const int i = list->currentIndex();
    if (i >= 0 && list->itemText(i) == text) return list->itemData(i).toString();
    const qsizetype comma = text.lastIndexOf(QStringLiteral(", "));
    if (comma < 0) return std::nullopt;
    return text.mid(comma + 2).trimmed();
}

void fillNameCodeList(QListWidget* list, const QList<NameCode>& entries, bool selectFirst)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& [name, code] : entries) {
        auto* item = new QListWidgetItem(name + QStringLiteral(", ") + code, list);
        item->setData(Qt::UserRole, code);
    }
    // The first row is always the current one, selected or not: a list view that gets the focus
    // without a current row shows its first row as current only while the view has never had
    // one, and a list refilled under the focus shows none, so Enter would act on nothing or on
    // another row than the one shown.
    if (list->count() > 0) list->setCurrentRow(0, selectFirst ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

QString pickedCode(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool selectCode(QComboBox* list, const QString& code)
{
    const int i = list->findData(code);
    if (i >= 0) list->setCurrentIndex(i);
    return i >= 0;
}

void RefillItemUnitList(QComboBox* cboUnit, db::Connection& c)
{
    // Units are compared by their keys (core::nameKey), so they are listed in that order too.
    db::Query q = c.query(QStringLiteral("SELECT tuNit FROM %1 ORDER BY %2 ASC, tuNit ASC")
                              .arg(QLatin1String(db::tables::Unit), db::sql::nameKey("tuNit")));
    cboUnit->clear();
    cboUnit->setCurrentIndex(-1);
    while (q.next()) {
        cboUnit->addItem(q.text(QStringLiteral("tuNit")));
        cboUnit->setCurrentIndex(0);
    }
}

}  // namespace ui
