#include "shell/CompanyDetailsWindow.h"

#include "core/AppState.h"
#include "shell/CompanySettings.h"
#include "shell/MenuTree.h"
#include "ui/LengthLimit.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

QComboBox* codeList(QWidget* parent, const char* name)
{
    auto* c = ui::named<QComboBox>(parent, name);
    c->addItems({QStringLiteral("Auto"), QStringLiteral("Manual")});
    return c;
}

}  // namespace

b00frmInformation::b00frmInformation(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("b00frmInformation"));
    setWindowTitle(QStringLiteral("Company Information"));

    Label37 = chrome_.title("Label37", QStringLiteral("Company Information"), 6);
    Shape1 = chrome_.shape("Shape1");
    Shape2 = chrome_.shape("Shape2");
    Shape3 = ui::makeShape(this, "Shape3");
    Shape4 = chrome_.shape("Shape4");
    Shape5 = chrome_.shape("Shape5");
    Image2 = ui::label(this, "Image2");

    txtname = ui::box(this, "txtname", 50);
    txtadd1 = ui::box(this, "txtadd1", 250);
    txtadd2 = ui::box(this, "txtadd2", 50);
    txtref = ui::box(this, "txtref", 50);
    txttel = ui::box(this, "txttel", 50);
    txtFax = ui::box(this, "txtFax", 50);
    txtemail = ui::box(this, "txtemail", 50);
    txtcomm = ui::box(this, "txtcomm", 100);
    txtVATreg = ui::box(this, "txtVATreg", 50);
    txtVat = ui::box(this, "txtVat", 2);
    txtPOSft = ui::box(this, "txtPOSft", 100);

    cmdSave = ui::button(this, "cmdSave", QStringLiteral("&Save"), QStringLiteral("To Save "));
    cmdSave->setEnabled(false);
    cmdExit = ui::button(this, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("To Close \"Company Information\" Form ."));

    // The code modes ride along through a Save; the frame is never shown.
    Frame1 = ui::named<QGroupBox>(this, "Frame1", QStringLiteral("Code Setting"));
    cboItem = codeList(Frame1, "cboItem");
    cboCust = codeList(Frame1, "cboCust");
    auto* codes = new QGridLayout(Frame1);
    codes->addWidget(new QLabel(QStringLiteral("Item Code"), Frame1), 0, 0);
    codes->addWidget(cboItem, 0, 1);
    codes->addWidget(new QLabel(ui::labelText(QStringLiteral("Customer && Supplier Code")), Frame1), 1, 0);
    codes->addWidget(cboCust, 1, 1);
    Frame1->setVisible(false);

    txtComCode = ui::box(this, "txtComCode", 4);
    txtComCode->setVisible(false);
    Text6 = ui::box(this, "Text6");
    Text6->setVisible(false);

    auto* grid = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> rows = {
        {QStringLiteral("Company Name"), txtname},      {QStringLiteral("Office Address"), txtadd1},
        {QStringLiteral("Website"), txtadd2},           {QStringLiteral("Contact Person"), txtref},
        {QStringLiteral("Telephone"), txttel},          {QStringLiteral("Fax"), txtFax},
        {QStringLiteral("E-mail No."), txtemail},       {QStringLiteral("Business Slogan"), txtcomm},
        {QStringLiteral("VAT reg. No."), txtVATreg},    {QStringLiteral("Vat %"), txtVat},
        {QStringLiteral("POS Printer Note"), txtPOSft},
    };
    for (int i = 0; i < rows.size(); ++i) {
        auto* l = new QLabel(rows[i].first, this);
        l->setBuddy(rows[i].second);
        grid->addWidget(l, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    txtVat->setMaximumWidth(60);
    grid->addWidget(new QLabel(QStringLiteral("Company Code"), this), rows.size(), 0);
    grid->addWidget(txtComCode, rows.size(), 1);
    grid->itemAtPosition(rows.size(), 0)->widget()->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape1);
    layout->addWidget(Label37);
    layout->addWidget(Shape2);
    layout->addLayout(grid);
    layout->addWidget(Frame1);
    layout->addWidget(Text6);
    layout->addWidget(Shape3);
    layout->addLayout(buttons);
    layout->addWidget(Shape4);
    layout->addWidget(Shape5);
    layout->addWidget(Image2);
    Image2->setVisible(false);
    resize(std::max(560, sizeHint().width()), sizeHint().height());

    for (QWidget* w : {static_cast<QWidget*>(txtname), static_cast<QWidget*>(txtadd1), static_cast<QWidget*>(txtadd2),
                       static_cast<QWidget*>(txtref), static_cast<QWidget*>(txttel), static_cast<QWidget*>(txtFax),
                       static_cast<QWidget*>(txtemail), static_cast<QWidget*>(txtcomm), static_cast<QWidget*>(txtVATreg),
                       static_cast<QWidget*>(txtVat), static_cast<QWidget*>(txtPOSft), static_cast<QWidget*>(cmdSave),
                       static_cast<QWidget*>(cmdExit)})
        w->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(txtname, txtadd1);
    setTabOrder(txtadd1, txtadd2);
    setTabOrder(txtadd2, txtref);
    setTabOrder(txtref, txttel);
    setTabOrder(txttel, txtFax);
    setTabOrder(txtFax, txtemail);
    setTabOrder(txtemail, txtcomm);
    setTabOrder(txtcomm, txtVATreg);
    setTabOrder(txtVATreg, txtVat);
    setTabOrder(txtVat, txtPOSft);
    setTabOrder(txtPOSft, cmdSave);
    setTabOrder(cmdSave, cmdExit);

    // Keys: the Enter chain, the VAT box's numeric filter, and the last box on to Save or Exit.
    keys().chain({txtname, txtadd1, txtadd2, txtref, txttel, txtFax, txtemail, txtcomm, txtVATreg, txtVat, txtPOSft});
    keys().enterRuns(txtPOSft, [this] { (cmdSave->isEnabled() ? cmdSave : cmdExit)->setFocus(Qt::OtherFocusReason); });
    new ui::FocusHighlight(this, boxes());

    connect(txtname, &QLineEdit::textChanged, this, [this](const QString& t) { cmdSave->setEnabled(!t.isEmpty()); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(nullptr, cmdExit);

    // Load: the theme, the year, the stored row.
    chrome_.apply(*this);
    Text6->setText(QString::number(QDate::currentDate().year()));
    guarded([this] { CompanyLoad(); });
    // The VAT key filter starts from the loaded text: a refused paste goes back to it.
    // Digits and "." only: a VAT percentage below zero is no percentage a sale may take. A second
    // "." is not checked here (the two-character limit bounds the box); Save refuses "..".
    ui::KeyRules::Numeric vat(QString::fromLatin1(CompanySettings::VatRefusal), 64, ui::KeyRules::SecondDot::Accept);
    keys().numeric(txtVat, vat);
    txtname->setFocus(Qt::OtherFocusReason);
}

QList<QLineEdit*> b00frmInformation::boxes() const
{
    return {txtname, txtadd1, txtadd2, txtref, txttel, txtFax, txtemail, txtcomm, txtVATreg, txtVat, txtPOSft};
}

void b00frmInformation::CompanyLoad()
{
    const auto row = CompanySettings(state().db()).load(&loadedVersion_);
    if (!row) {
        for (QLineEdit* b : boxes()) b->clear();
        cboItem->setCurrentIndex(0);
        cboCust->setCurrentIndex(0);
        return;
    }
    txtname->setText(row->tName);
    txtadd1->setText(row->Address1);
    txtadd2->setText(row->Address2);
    txttel->setText(row->tTel);
    txtFax->setText(row->tFax);
    txtref->setText(row->tref);
    txtcomm->setText(row->tcomm);
    txtemail->setText(row->tEmail);
    // The VAT box takes two characters: a fraction below one shows without its leading zero
    // (".5"), and a longer stored figure widens the box, so that opening and saving again
    // never cuts the stored percent.
    QString vat = row->nVat.toPlainString();
    if (vat.startsWith(QStringLiteral("0."))) vat.remove(0, 1);
    else if (vat.startsWith(QStringLiteral("-0."))) vat.remove(1, 1);
    ui::limitLength(txtVat, std::max(2, static_cast<int>(vat.size())));
    txtVat->setText(vat);
    txtVATreg->setText(row->tVatReg);
    txtPOSft->setText(row->tPOSft);
    // A stored mode in another letter case ("AUTO") still selects its item; anything else shows
    // no item, which a Save stores as "AUTO".
    cboItem->setCurrentIndex(cboItem->findText(row->CodeITEM, Qt::MatchFixedString));
    cboCust->setCurrentIndex(cboCust->findText(row->CodeACC, Qt::MatchFixedString));
}

CompanyRow b00frmInformation::rowFromBoxes() const
{
    CompanyRow r;
    r.tName = txtname->text();
    r.Address1 = CompanySettings::storedText(txtadd1->text());
    r.Address2 = CompanySettings::storedText(txtadd2->text());
    r.tcomm = CompanySettings::storedText(txtcomm->text());
    r.tref = CompanySettings::storedText(txtref->text());
    r.tTel = CompanySettings::storedText(txttel->text());
    r.tFax = CompanySettings::storedText(txtFax->text());
    r.tEmail = CompanySettings::storedText(txtemail->text());
    r.nFys = 0;
    r.nVat = CompanySettings::vatFromText(txtVat->text());
    r.tVatReg = CompanySettings::storedText(txtVATreg->text());
    r.tPOSft = CompanySettings::storedText(txtPOSft->text());
    r.CodeITEM = CompanySettings::codeMode(cboItem->currentText());
    r.CodeACC = CompanySettings::codeMode(cboCust->currentText());
    return r;
}

void b00frmInformation::save()
{
    if (txtname->text().isEmpty()) return;  // Save is usable only with a company name
    bool added = false;
    bool stale = false;
    if (!guarded([&] {
            // The version written: a later Save of this window goes ahead over it.
            QByteArray written;
            stale = !whileStillStored(
                [&] { added = CompanySettings(state().db()).save(rowFromBoxes(), loadedVersion_, &written); },
                [this] { CompanyLoad(); });
            if (!stale) loadedVersion_ = written;
        }) ||
        stale)
        return;
    if (added) handOverToUserSetup();
}

void b00frmInformation::handOverToUserSetup()
{
    // The user settings window is made when it is shown; it picks the hand-over up then.
    state().FirstRunAdminPreselect = true;
    closeForm(QDialog::Accepted);
}

void b00frmInformation::exitForm()
{
    guarded([this] {
        if (const auto row = CompanySettings(state().db()).load()) state().OpenCompanyName = row->tName;
        // The caption keeps its form (edition, company, path and user while a user is logged
        // in) with the name as saved. Without a company name (a first run left before its first
        // Save) it is the one of a main window with no company open, never "... for " with
        // nothing after it.
        if (QWidget* main = env().mainWindow()) main->setWindowTitle(currentCaption(state()));
    });
    closeForm();
}

}  // namespace shell
