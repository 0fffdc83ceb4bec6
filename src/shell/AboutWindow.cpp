/*
 * Shows the about window: a header band and title, the maker's contact lines beside a logo, a
 * background picture, and Ok and tutorial buttons. The main layout stacks these top to bottom,
 * with separator shapes between them. openUrl is set in the initializer to the desktop service's
 * opener. watchTutorial calls it with the tutorial address from the settings and shows an error
 * notice when the address is invalid or empty, or the page cannot be opened.
 */
#include "shell/AboutWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

a05frmAbout::a05frmAbout(ui::Env& env, QWidget* parent)
    : ui::Form(env, parent), openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("a05frmAbout"));
    setWindowTitle(QStringLiteral("About "));

    Label26 = chrome_.band();
    // The title is six points larger than the window's own font.
    Label23 = ui::makeTitle(this, "Label23", QStringLiteral("About Korvana"), font().pointSize() + 6);
    Shape1 = ui::makeShape(this, "Shape1");
    Shape2 = chrome_.shape("Shape2");
    Shape4 = chrome_.shape("Shape4");
    Shape5 = chrome_.shape("Shape5");
    Image1 = chrome_.picture("Image1", ui::Chrome::Picture::Logo);
    Image2 = chrome_.picture("Image2", ui::Chrome::Picture::Background);

    // The contact details of the maker.
    Label8 = ui::named<QLabel>(this, "Label8", QStringLiteral("korvana.example"));
    Label9 = ui::named<QLabel>(this, "Label9", QStringLiteral("Telephone: +1 555 0100"));
    Label22 = ui::named<QLabel>(this, "Label22", QStringLiteral("Telephone: +1 555 0101"));
    Label20 = ui::named<QLabel>(this, "Label20", QStringLiteral("Korvana Software, 1 Ledger Lane"));
    Label1 = ui::named<QLabel>(this, "Label1", QStringLiteral("Balance Town 10000"));
    Label13 = ui::named<QLabel>(this, "Label13", QStringLiteral("Developed by the Korvana developers"));
    Label7 = ui::named<QLabel>(this, "Label7", QStringLiteral("Books that balance, stock that adds up."));

    cmdOk = ui::named<QPushButton>(this, "cmdOk", QStringLiteral("Ok"));
    cmdTutorial = ui::named<QPushButton>(this, "cmdTutorial", QStringLiteral("Watch Video Tutorial"));

    auto* text = new QVBoxLayout;
    // The contact lines are stacked in this order, to the right of the logo.
    for (QLabel* l : {Label8, Label9, Label22, Label20, Label1, Label13, Label7}) text->addWidget(l);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Image1);
    // A stretch factor of 1 gives the text column all the spare width, while the logo keeps its
    // own size.
    middle->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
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

    // Tab moves from Ok to the tutorial button.
    setTabOrder(cmdOk, cmdTutorial);
    connect(cmdOk, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(nullptr, cmdOk);
    connect(cmdTutorial, &QPushButton::clicked, this, [this] { watchTutorial(); });

    // Load: theme and the edition's pictures (a missing picture leaves its place empty).
    chrome_.colourText({Label8, Label7});
    chrome_.apply(*this);
    // Ok takes focus once the window is built.
    cmdOk->setFocus(Qt::OtherFocusReason);
}

void a05frmAbout::watchTutorial()
{
    // An empty setting gives an empty URL, which is turned down before openUrl is called.
    const QString address = state().settings().TutorialUrl;
    const QUrl url(address);
    // The checks run in order, so openUrl runs only for a valid, non-empty address; if it returns
    // false, the same notice appears, naming the address as it was set.
    if (!url.isValid() || url.isEmpty() || !openUrl(url))
        messages().errorNotice(QStringLiteral("The tutorial page %1 could not be opened.").arg(address));
}

}  // namespace shell
