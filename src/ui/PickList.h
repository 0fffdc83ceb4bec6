#pragma once
#include "db/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QComboBox;
class QListWidget;

namespace ui {

// Fills a pick list with "name, code" items from a query yielding the columns tName and
// tCustcode (or the given ones); the code is kept in each item's data, never cut from the text.
// Signals are blocked while filling; the first item is selected when `selectFirst`.
void fillNameCodeList(QComboBox* list, db::Connection& c, const QString& sql, const db::Binds& binds = {},
                      const QString& nameColumn = QStringLiteral("tName"),
                      const QString& codeColumn = QStringLiteral("tCustcode"), bool selectFirst = true);
// The code of the picked item, or empty when nothing is picked.
QString pickedCode(const QComboBox* list);
// The code an editable pick list's text names: the code kept with the picked item while the text
// is that item's, else the text after its last ", " (a code holds no comma, a name may), trimmed;
// nothing for a text without ", " (a code or the ending of one being typed).
std::optional<QString> namedCode(const QComboBox* list);

// A pick-list entry: (name, code).
using NameCode = QPair<QString, QString>;
// Fills a list with "name, code" items, the code kept in each item's data; signals are blocked
// while filling. The first item is the current one (what Enter on the list acts on, see
// pickedCode), and also selected when `selectFirst`.
void fillNameCodeList(QListWidget* list, const QList<NameCode>& entries, bool selectFirst);
// The code of the list's current item, or empty when none is current.
QString pickedCode(const QListWidget* list);
// Selects the item with this code; returns false when no item has it.
bool selectCode(QComboBox* list, const QString& code);

// Reloads the item window's unit list from the units table: every unit in ascending order,
// the first one selected; no units leave the list empty with no selection.
void RefillItemUnitList(QComboBox* cboUnit, db::Connection& c);

}  // namespace ui
