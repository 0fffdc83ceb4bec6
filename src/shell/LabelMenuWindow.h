#pragma once
#include "ui/Form.h"

#include <QList>

class QFrame;
class QLabel;

namespace shell {

// The label-menu window: the program's commands as six columns of labels. Only two act: the
// exit label ends the program, and pointing at the reports column's "Chart of Accounts"
// highlights it and names it in the caption line.
class a00MDIPviewNew : public ui::Form {
    Q_OBJECT
public:
    explicit a00MDIPviewNew(ui::Env& env, QWidget* parent = nullptr);

    // The 120 item labels, File 01..20, Properties, HR, Inventory, Accounts, Reports.
    const QList<QLabel*>& itemLabels() const { return items_; }

    void ResetMenuColours();
    void ResetMenuBold();
    // The hover highlight of lblR01.
    void highlightChartOfAccounts();

    QLabel* lblFile;
    QLabel* lblProperty;
    QLabel* lblHR;
    QLabel* lblInventory;
    QLabel* lblAccounts;
    QLabel* lblReport;
    QLabel* lblCaption;
    QLabel* lblF11;
    QLabel* lblR01;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLabel*> items_;
};

}  // namespace shell
