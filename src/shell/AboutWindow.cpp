#include "shell/AboutWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "ui/Theme.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QFrame* shape(QWidget* parent, const char* name)
{
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::Box);
    f->setFixedHeight(6);
    return f;
}

}  // namespace

a05frmAbout::a05frmAbout(ui::Env& env, QWidget* parent)
    : ui::Form(env, parent), openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("a05frmAbout"));
    setWindowTitle(QStringLiteral("About "));

    Label26 = named(new QLabel(this), "Label26");
    Label26->setFixedHeight(8);
    Label26->setAutoFillBackground(true);
    Label23 = named(new QLabel(QStringLiteral("About Korvana"), this), "Label23");
    QFont f = Label23->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    Label23->setFont(f);
    Shape1 = shape(this, "Shape1");
    Shape2 = shape(this, "Shape2");
    Shape4 = shape(this, "Shape4");
    Shape5 = shape(this, "Shape5");
    Image1 = named(new QLabel(this), "Image1");
    Image2 = named(new QLabel(this), "Image2");

    // The contact details of the maker.
    Label8 = named(new QLabel(QStringLiteral("korvana.example"), this), "Label8");
    Label9 = named(new QLabel(QStringLiteral("Telephone: +1 555 0100"), this), "Label9");
    Label22 = named(new QLabel(QStringLiteral("Telephone: +1 555 0101"), this), "Label22");
    Label20 = named(new QLabel(QStringLiteral("Korvana Software, 1 Ledger Lane"), this), "Label20");
    Label1 = named(new QLabel(QStringLiteral("Balance Town 10000"), this), "Label1");
    Label13 = named(new QLabel(QStringLiteral("Developed by the Korvana developers"), this), "Label13");
    Label7 = named(new QLabel(QStringLiteral("Books that balance, stock that adds up."), this), "Label7");

    cmdOk = named(new QPushButton(QStringLiteral("Ok"), this), "cmdOk");
    cmdTutorial = named(new QPushButton(QStringLiteral("Watch Video Tutorial"), this), "cmdTutorial");

    auto* text = new QVBoxLayout;
    for (QLabel* l : {Label8, Label9, Label22, Label20, Label1, Label13, Label7}) text->addWidget(l);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Image1);
    middle->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdTutorial);
    buttons->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label26);
    layout->addWidget(Label23);
    layout->addWidget(Shape1);
    layout->addLayout(middle);
    layout->addWidget(Shape2);
    layout->addWidget(Image2);
    layout->addWidget(Shape4);
    layout->addLayout(buttons);
    layout->addWidget(Shape5);

    setTabOrder(cmdOk, cmdTutorial);
    connect(cmdOk, &QPushButton::clicked, this, [this] { exitForm(); });
    connect(cmdTutorial, &QPushButton::clicked, this, [this] { watchTutorial(); });

    // Load: theme and the edition's pictures (a missing picture leaves its place empty).
    const QColor theme = ui::themeColor(state());
    for (QFrame* s : {Shape2, Shape4, Shape5}) ui::fillShape(s, theme);
    ui::setBackColor(Label26, theme);
    ui::setTextColor(Label8, theme);
    ui::setTextColor(Label7, theme);
    ui::showPicture(Image1, state(), state().LogoPicture());
    ui::showPicture(Image2, state(), state().BackgroundPicture());
    cmdOk->setFocus(Qt::OtherFocusReason);
}

void a05frmAbout::watchTutorial()
{
    const QString address = state().settings().TutorialUrl;
    const QUrl url(address);
    if (!url.isValid() || url.isEmpty() || !openUrl(url))
        messages().errorNotice(QStringLiteral("The tutorial page %1 could not be opened.").arg(address));
}

}  // namespace shell
