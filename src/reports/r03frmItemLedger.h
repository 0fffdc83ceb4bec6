#pragma once
#include "reports/ReportFrame.h"

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace reports {

// A simple combo: an edit line over a list that is always open. The list shows "name, code"
// items with the code in each item's data; picking an item puts its text into the edit line.
class SimpleCombo : public QWidget {
    Q_OBJECT
public:
    explicit SimpleCombo(QWidget* parent = nullptr);

    QLineEdit* edit;
    QListWidget* list;

    QString text() const;
    void setText(const QString& text);
    // Empties the list and the edit line.
    void clear();
    // Adds a "name, code" item.
    void addItem(const QString& name, const QString& code);
    // Selects the first item (its text goes into the edit line).
    void selectFirst();

signals:
    void textChanged();
};

// The item history (caption "Item History Report"): one item's opening stock and every
// purchase, sale and return line up to the "Till" day, with a running stock, through
// "03rptItemLedger". Preview fills the previewing user's rows of tbl00ItemLedger in its temporary
// stand-in (ReportFill).
class r03frmItemLedger : public ReportFrame {
    Q_OBJECT
public:
    explicit r03frmItemLedger(ui::Env& env, QWidget* parent = nullptr);

    QLabel* lblCategory;
    QComboBox* cboItem;  // the category
    QLabel* Label3;
    SimpleCombo* cboAccCodeFirst;  // the item

    // The item the box names: a listed entry's code, or a typed text equal to an item code;
    // empty otherwise. The name comes from the item table, read through `db` (the company
    // connection when none is given).
    struct Item {
        QString code;
        QString name;
    };
    Item item(db::Connection* db = nullptr) const;

    // Every item by name, then the items of the picked category.
    void ListAllItems();
    void pickCategory();

protected:
    void fill(db::Connection& db) override;
    LaunchValues launchValues() const override;

private:
    void fillItems(const QString& sql, const db::Binds& binds);
    void updatePreview();

    Item filled_;  // what the last Preview filled, for its launch
    QDate filledTill_;
};

}  // namespace reports
