#pragma once
#include "ui/Chrome.h"
#include "ui/Form.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

struct CompanyRow;

// The company details window: shows and saves the company settings row. Its first Save into an
// empty company hands over to the user settings window (role "Admin" preselected) and closes;
// Exit writes the company name into OpenCompanyName and the main window's caption, which keeps
// its form.
class b00frmInformation : public ui::Form {
    Q_OBJECT
public:
    explicit b00frmInformation(ui::Env& env, QWidget* parent = nullptr);

    // Fills the boxes from the stored row, or empties them for a new company.
    void CompanyLoad();
    void save();
    void exitForm() override;

    QLineEdit* txtname;
    QLineEdit* txtadd1;
    QLineEdit* txtadd2;
    QLineEdit* txtref;
    QLineEdit* txttel;
    QLineEdit* txtFax;
    QLineEdit* txtemail;
    QLineEdit* txtcomm;
    QLineEdit* txtVATreg;
    QLineEdit* txtVat;
    QLineEdit* txtPOSft;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
    QGroupBox* Frame1;
    QComboBox* cboItem;
    QComboBox* cboCust;
    QLineEdit* txtComCode;
    QLineEdit* Text6;
    QLabel* Label37;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;
    QLabel* Image2;

private:
    // The details in the boxes as read (CompanySettings::load): a Save goes ahead only over them.
    QByteArray loadedVersion_;
    CompanyRow rowFromBoxes() const;
    void handOverToUserSetup();
    QList<QLineEdit*> boxes() const;

    ui::Chrome chrome_{this};
};

}  // namespace shell
