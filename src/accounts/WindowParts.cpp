#include "accounts/WindowParts.h"

#include "core/MessageService.h"
#include "ui/Form.h"
#include "ui/Theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace accounts {

NameBox::NameBox(QLineEdit* box, core::MessageService& messages, bool upperCaseOnLeave)
    : QObject(box), box_(box), messages_(messages), upper_(upperCaseOnLeave)
{
    box->installEventFilter(this);
    // Pasted or dropped text goes through the same rule as typed keys.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.contains(u',')) return;
        QString clean = text;
        clean.remove(u',');
        box_->setText(clean);
        messages_.notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
    });
}

bool NameBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == u",") {
            messages_.notify(QString::fromLatin1(Msg::CommaRefused), core::Style::Notice);
            return true;
        }
        if (event->type() == QEvent::FocusOut && upper_) box_->setText(box_->text().toUpper());
    }
    return QObject::eventFilter(watched, event);
}

FocusHighlight::FocusHighlight(QObject* owner, std::initializer_list<QLineEdit*> boxes) : QObject(owner)
{
    for (QLineEdit* b : boxes) b->installEventFilter(this);
}

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QObject::eventFilter(watched, event);
}

void SortOptions::create(QWidget* parent, QGridLayout* layout, int row, const std::function<void()>& onChange)
{
    optcodeasc = named<QRadioButton>(parent, "optcodeasc");
    optcodeDesc = named<QRadioButton>(parent, "optcodeDesc");
    optNameAsc = named<QRadioButton>(parent, "optNameAsc");
    optNameDesc = named<QRadioButton>(parent, "optNameDesc");
    optcodeasc->setText(QStringLiteral("Code ASC."));
    optcodeDesc->setText(QStringLiteral("Code DESC."));
    optNameAsc->setText(QStringLiteral("Name ASC."));
    optNameDesc->setText(QStringLiteral("Name DESC."));
    optcodeasc->setChecked(true);
    // An explicit group: left to themselves, radio buttons exclude every radio button below
    // their parent, the window's Active/InActive and status options included.
    auto* group = new QButtonGroup(parent);
    int col = 0;
    for (QRadioButton* o : {optcodeasc, optcodeDesc, optNameAsc, optNameDesc}) {
        group->addButton(o);
        layout->addWidget(o, row, col++);
        QObject::connect(o, &QRadioButton::clicked, parent, [onChange] { onChange(); });
    }
}

SortOrder SortOptions::order() const
{
    if (optcodeasc->isChecked()) return SortOrder::CodeAsc;
    if (optcodeDesc->isChecked()) return SortOrder::CodeDesc;
    if (optNameAsc->isChecked()) return SortOrder::NameAsc;
    if (optNameDesc->isChecked()) return SortOrder::NameDesc;
    return SortOrder::CodeAsc;
}

void ThemePieces::create(QWidget* parent, const QString& title)
{
    Shape2 = named<QFrame>(parent, "Shape2");
    Shape4 = named<QFrame>(parent, "Shape4");
    Shape5 = named<QFrame>(parent, "Shape5");
    for (QWidget* s : {Shape2, Shape4, Shape5}) s->setFixedHeight(4);
    Label26 = named<QLabel>(parent, "Label26");
    Label26->setFixedHeight(8);
    Label1 = named<QLabel>(parent, "Label1");
    Label1->setText(ui::labelText(title));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    Label1->setFont(f);
}

void ThemePieces::apply(const ui::Form& form) const
{
    const QColor c = ui::themeColor(form.state());
    for (QWidget* s : {Shape2, Shape4, Shape5}) ui::fillShape(s, c);
    ui::setBackColor(Label26, c);
    ui::setTextColor(Label1, c);
}

int twipsToPixels(int twips) { return twips / 15; }

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* b = named<QPushButton>(parent, name);
    b->setText(caption);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = named<QLabel>(parent, name);
    l->setText(caption);
    return l;
}

QLineEdit* makeBox(QWidget* parent, const char* name, int maxLength)
{
    auto* b = named<QLineEdit>(parent, name);
    if (maxLength > 0) b->setMaxLength(maxLength);
    return b;
}

void ActiveFlag::wire(QObject* context) const
{
    QObject::connect(optActive, &QRadioButton::clicked, context, [f = *this] { f.set(QStringLiteral("0")); });
    QObject::connect(optInactive, &QRadioButton::clicked, context, [f = *this] { f.set(QStringLiteral("1")); });
}

void ActiveFlag::set(const QString& flag) const
{
    lblCon->setText(flag);
    const bool inactive = flag.toInt() != 0;
    optInactive->setChecked(inactive);
    optActive->setChecked(!inactive);
}

void wireStatusOptions(QObject* context, QLineEdit* txtStatus, QRadioButton* option5, QRadioButton* option6, QRadioButton* option7)
{
    QObject::connect(txtStatus, &QLineEdit::textChanged, context, [=](const QString& s) {
        option5->setChecked(s == u"5");
        option6->setChecked(s == u"6");
        option7->setChecked(s == u"7");
    });
    QObject::connect(option5, &QRadioButton::clicked, context, [txtStatus] { txtStatus->setText(QStringLiteral("5")); });
    QObject::connect(option6, &QRadioButton::clicked, context, [txtStatus] { txtStatus->setText(QStringLiteral("6")); });
    QObject::connect(option7, &QRadioButton::clicked, context, [txtStatus] { txtStatus->setText(QStringLiteral("7")); });
}

void setEnabledAll(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* w : widgets) w->setEnabled(enabled);
}

void hideAll(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) w->hide();
}

}  // namespace accounts
