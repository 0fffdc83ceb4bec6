#pragma once
#include "vouchers/PostingRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QWidget;

namespace ui {
class Form;
}

// The lists that act on several documents (cheque clearing, posting lock): each item shows its
// document's text and keeps the document's number in its item data.
namespace vouchers::DocumentList {

// A list in which a click selects or deselects an item, several at once.
QListWidget* make(QWidget* parent, const char* name);
// Empties the list and adds one item per document, in order, with signals blocked.
void fill(QListWidget* list, const QList<ListedDocument>& documents);
// The numbers of the selected items, from the first item to the last.
QStringList selectedNumbers(const QListWidget* list);
// The versions the list read of its selected documents (those it read one of).
ListedVersions selectedVersions(const QListWidget* list);
// Selects or deselects every item.
void selectAll(QListWidget* list, bool selected);

// One action on the selected documents of a list: say when nothing is selected, else ask, set
// the flag, beep per document, refill.
struct Action {
    QListWidget* source;
    QString confirmation;     // a Yes/No question (style 4)
    QString nothingSelected;  // shown instead of the question when no item is selected
    FlagChange change;
    QWidget* exitButton;           // disabled while the action runs
    std::function<void()> refill;  // reads the lists again
    std::function<void()> done;    // the window's last step ("Deselect All")
    std::function<void()> beep;    // once per document written
};
// Runs the action in the window on the selected documents as listed. A selection another user
// changed meanwhile (moved, locked, edited or removed a document since the list was read) writes nothing,
// reads the lists again and then shows the stale-selection notice over them; any other failure
// writes nothing, shows the error notice and reads the lists again. Exit is enabled again on
// every path.
void run(ui::Form& form, const Action& action);

}  // namespace vouchers::DocumentList
