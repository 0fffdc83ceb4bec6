/*
 * Lets the voucher window tests open a window by its class name through the registry, fill and
 * read its lists by account code, open a listed voucher for editing and print a voucher to text.
 * Each fixture registers the windows in its own environment; open then gives the test sole
 * ownership of a shown, active window set to 5 January 2024.
 */
#include "WindowFixture.h"

#include "vouchers/Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPdfDocument>
#include <QTableWidget>
#include <QTest>

namespace vouchers_test {

WindowFixture::WindowFixture() { vouchers::registerWindows(*env); }

std::unique_ptr<vouchers::VoucherWindow> WindowFixture::open(const QString& name)
{
    std::unique_ptr<vouchers::VoucherWindow> w(
        dynamic_cast<vouchers::VoucherWindow*>(env->windows().create(name, *env, nullptr)));
    // The test's pointer deletes the window, so a close (Esc) must not delete it as well.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QApplication::setActiveWindow(w.get());
    // A fixed day, so that voucher numbers such as R240105001 fall in the day's list.
    w->dtpTrnDate->setDate(QDate(2024, 1, 5));
    return w;
}

QStringList listed(const QListWidget* list)
{
    QStringList n;
    for (int i = 0; i < list->count(); ++i) n << list->item(i)->data(Qt::UserRole).toString();
    return n;
}

void selectListed(QListWidget* list, const QStringList& wanted)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(wanted.contains(list->item(i)->data(Qt::UserRole).toString()));
}

QStringList codes(const QComboBox* list)
{
    QStringList c;
    for (int i = 0; i < list->count(); ++i) c << list->itemData(i).toString();
    return c;
}

// A code not in the list gives index -1, which clears the pick.
void pick(QComboBox* list, const QString& code) { list->setCurrentIndex(list->findData(code)); }

bool edit(WindowFixture& f, vouchers::VoucherWindow& w, const QString& number)
{
    const auto found = w.MSFlexGrid1->findItems(number, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // Column 1 holds the voucher number.
    w.MSFlexGrid1->setCurrentCell(found.first()->row(), 1);
    // Queued first, so a question asked during the edit is answered Yes.
    f.messages.queueAnswer(core::Answer::Yes);
    w.editPickedRow();
    return true;
}

QString printedText(WindowFixture& f, vouchers::VoucherWindow& w, const QString& base)
{
    const QDir dt(QDir(f.dir.path()).filePath(QStringLiteral("dt")));
    dt.mkpath(QStringLiteral("."));
    // QFile::copy does not overwrite, so any earlier copy goes first.
    QFile::remove(dt.filePath(base + QStringLiteral(".rpt")));
    QFile::copy(QStringLiteral(":/reports/") + base + QStringLiteral(".rpt"), dt.filePath(base + QStringLiteral(".rpt")));
    const QString pdf = QDir(f.dir.path()).filePath(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);
    w.reportControl().setPresenter([pdf](const reports::PreparedReport& r) { r.writePdf(pdf); });
    w.printVoucher();
    QPdfDocument doc;
    if (doc.load(pdf) != QPdfDocument::Error::None) return {};
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) pages << doc.getAllText(i).text();
    // Pages are joined by form feeds, so a one-page print contains none.
    return pages.join(QStringLiteral("\f"));
}

}  // namespace vouchers_test
