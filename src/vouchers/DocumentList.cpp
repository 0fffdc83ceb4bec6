#include "vouchers/DocumentList.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "ui/Form.h"
#include "ui/Widgets.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace vouchers::DocumentList {

namespace {
// The item data that keeps a listed document's version.
constexpr int VersionRole = Qt::UserRole + 1;
}  // namespace

QListWidget* make(QWidget* parent, const char* name)
{
    auto* list = ui::named<QListWidget>(parent, name);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    return list;
}

void fill(QListWidget* list, const QList<ListedDocument>& documents)
{
    const QSignalBlocker block(list);
    list->clear();
    for (const ListedDocument& d : documents) {
        auto* item = new QListWidgetItem(d.text, list);
        item->setData(Qt::UserRole, d.number);
        if (!d.version.isEmpty()) item->setData(VersionRole, d.version);
    }
}

QStringList selectedNumbers(const QListWidget* list)
{
    QStringList numbers;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) numbers << list->item(i)->data(Qt::UserRole).toString();
    return numbers;
}

ListedVersions selectedVersions(const QListWidget* list)
{
    ListedVersions versions;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        const QByteArray version = item->data(VersionRole).toByteArray();
        if (item->isSelected() && !version.isEmpty()) versions.insert(item->data(Qt::UserRole).toString(), version);
    }
    return versions;
}

void selectAll(QListWidget* list, bool selected)
{
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(selected);
}

void run(ui::Form& form, const Action& a)
{
    core::MessageService& messages = form.messages();
    // Nothing selected is said at once: there is nothing to confirm.
    const QStringList numbers = selectedNumbers(a.source);
    if (numbers.isEmpty()) {
        messages.notify(a.nothingSelected, core::Style::Notice);
        if (a.done) a.done();
        return;
    }
    if (messages.ask(a.confirmation, core::Style::YesNo) != core::Answer::Yes) return;

    a.exitButton->setEnabled(false);
    const auto finish = qScopeGuard([&] {
        a.exitButton->setEnabled(true);
        if (a.done) a.done();
    });

    // A selection changed meanwhile (StaleSelection) writes nothing: the lists are read again
    // first, so that the notice saying so stands over the documents as they now are.
    bool stale = false;
    const auto outcome = form.attempt(
        [&] {
            try {
                setDocumentFlag(form.state().db(), a.change, numbers, selectedVersions(a.source));
            } catch (const StaleSelection&) {
                stale = true;
                return;
            }
            for (qsizetype i = 0; i < numbers.size(); ++i)
                if (a.beep) a.beep();
        },
        core::Style::Notice);
    if (stale) {
        form.guarded(a.refill);
        messages.notify(QString::fromLatin1(msg::StaleSelection), core::Style::Notice);
        return;
    }
    if (outcome != ui::Form::Outcome::Failed) {
        form.guarded(a.refill);
        return;
    }
    // The failure has been shown once; a refill failing for the same reason says nothing more.
    try {
        a.refill();
    } catch (const std::exception&) {}
}

}  // namespace vouchers::DocumentList
