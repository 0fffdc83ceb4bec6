/*
 * Builds the start window, a frameless fixed-size form with a background picture, logo, tagline
 * and Start and Exit controls whose pictures are chosen by edition key through startPicturesFor.
 * The constructor lays out the widgets and makes the form the event filter of each label, then
 * loadForm fills in the edition's tagline and pictures. Pointer moves over a label reach hover,
 * which recolours the three text labels. A left-button release on a control calls start,
 * exitProgram or openLabelMenu, and done_ lets only the first of these act. Moves and clicks on
 * the background itself go to the form's own mouse handlers.
 */
#include "shell/StartWindow.h"

#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEnd.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace shell {

// Looks the title up in the table by exact, case-sensitive comparison, and the first equal key
// wins. For example, "Korvana_Tal" gives Red-right.jpg and Red-left.jpg, and any title not in the
// table gives two empty names.
StartPictures startPicturesFor(const QString& appTitle)
{
    struct Row {
        const char* key;
        const char* start;
        const char* exit;
    };
    static const Row rows[] = {
        {"KorvanaPrime", "Blue-right.jpg", "Blue-left.jpg"},  {"Korvana_Tal", "Red-right.jpg", "Red-left.jpg"},
        {"Korvana_Mir", "green-right.jpg", "green-left.jpg"}, {"Korvana", "Black-right.jpg", "Black-left.jpg"},
        {"Korvana_Sen", "Black-right.jpg", "Black-left.jpg"},
    };
    for (const Row& r : rows)
        if (appTitle == QLatin1String(r.key)) return {QString::fromLatin1(r.start), QString::fromLatin1(r.exit)};
    return {};
}

namespace {

// The colour is a BGR value turned into a QColor by ui::colorFromBgr. The font is copied, changed
// and set back so that the label takes the change.
void setLook(QLabel* label, uint32_t bgr, bool bold)
{
    ui::setTextColor(label, ui::colorFromBgr(bgr));
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

constexpr uint32_t Black = 0;
constexpr uint32_t LightBlue = 14514543;
constexpr uint32_t PureBlue = 16711680;

}  // namespace

a00frmsplash::a00frmsplash(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("a00frmsplash"));
    setWindowTitle(QStringLiteral("Splash"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(640, 420);
    setMouseTracking(true);

    Image1 = chrome_.picture("Image1", ui::Chrome::Picture::Background);
    Image1->setGeometry(0, 0, 640, 420);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);  // the picture is the window's background
    // Shape1 is the white panel behind the logo and tagline; Shape2, Shape4 and Shape5 are the
    // thin strips that chrome_ outlines along its top, bottom and left edges.
    Shape1 = ui::overlayShape(this, "Shape1", {24, 24, 592, 290});
    ui::fillShape(Shape1, Qt::white);
    ui::setTextColor(Shape1, QColor(128, 128, 128));
    Shape2 = ui::overlayShape(this, "Shape2", {24, 24, 592, 6});
    Shape4 = ui::overlayShape(this, "Shape4", {24, 308, 592, 6});
    Shape5 = ui::overlayShape(this, "Shape5", {24, 24, 6, 290});
    chrome_.outline({Shape2, Shape4, Shape5});
    Label26 = chrome_.band({0, 330, 640, 10});
    Image2 = chrome_.picture("Image2", ui::Chrome::Picture::Logo);
    Image2->setGeometry(48, 56, 180, 180);
    Label1 = ui::label(this, "Label1", ui::labelText(QStringLiteral("Inventory && Accounting Management Software")),
                       {244, 120, 360, 60});
    Label1->setWordWrap(true);
    QFont tagFont = Label1->font();
    tagFont.setPointSize(14);
    tagFont.setBold(true);
    Label1->setFont(tagFont);
    chrome_.colourText({Label1});

    imgStart = ui::label(this, "imgStart", {}, {400, 356, 44, 44});
    lblStandard = ui::label(this, "lblStandard", QStringLiteral("Start"), {450, 364, 60, 28});
    imgExit = ui::label(this, "imgExit", {}, {520, 356, 44, 44});
    lblExit = ui::label(this, "lblExit", QStringLiteral("Exit"), {570, 364, 50, 28});
    lblClassic = ui::label(this, "lblClassic", QStringLiteral("Classic"), {300, 364, 80, 28});
    lblClassic->setVisible(false);  // hidden at design and never shown

    // Each label passes its events through eventFilter first. Label1 and Label26 are filtered only
    // so that clicks on them can be swallowed.
    for (QLabel* l : {Image2, imgStart, imgExit, lblStandard, lblExit, lblClassic, Label1, Label26}) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    // Only the controls that act on a click get the hand cursor; Image2, the logo, also starts.
    for (QLabel* l : {Image2, imgStart, imgExit, lblStandard, lblExit}) l->setCursor(Qt::PointingHandCursor);

    // Runs last because it needs every widget above to exist.
    loadForm();
}

void a00frmsplash::loadForm()
{
    const core::AppState& s = state();
    // A missing picture leaves its image empty; the window works all the same.
    chrome_.apply(*this);
    Label1->setText(ui::labelText(s.EditionTagline()));
    const StartPictures pictures = startPicturesFor(s.AppTitle());
    ui::showPicture(imgExit, s, pictures.exit);
    ui::showPicture(imgStart, s, pictures.start);
    // Starts with all three labels black and not bold.
    hover(Place::Background);
}

// Every case sets all three labels, so the look depends only on the current place and never on the
// one before. Over a picture, its own label turns blue and bold and the other labels light blue.
void a00frmsplash::hover(Place place)
{
    switch (place) {
    case Place::Background:
        setLook(lblStandard, Black, false);
        setLook(lblClassic, Black, false);
        setLook(lblExit, Black, false);
        break;
    case Place::Standard:
        setLook(lblStandard, Black, true);
        setLook(lblClassic, Black, false);
        setLook(lblExit, Black, false);
        break;
    case Place::Classic:
        setLook(lblStandard, Black, false);
        setLook(lblClassic, Black, true);
        setLook(lblExit, Black, false);
        break;
    case Place::Exit:
        setLook(lblStandard, Black, false);
        setLook(lblClassic, Black, false);
        setLook(lblExit, Black, true);
        break;
    case Place::StartPicture:
        setLook(lblStandard, PureBlue, true);
        setLook(lblClassic, LightBlue, false);
        setLook(lblExit, LightBlue, false);
        break;
    case Place::ExitPicture:
        setLook(lblStandard, LightBlue, false);
        setLook(lblClassic, LightBlue, false);
        setLook(lblExit, PureBlue, true);
        break;
    }
}

void a00frmsplash::start()
{
    // A second click or key press that arrives while the window is closing does nothing.
    if (done_) return;
    done_ = true;
    // The main window is up before this one goes, so the program never runs without a window.
    showMainWindow(env());
    closeForm(QDialog::Accepted);
}

void a00frmsplash::exitProgram()
{
    if (done_) return;
    done_ = true;
    closeForm(QDialog::Rejected);
    // When a hook is set, endProgram runs the hook instead of quitting the event loop.
    endProgram();
}

void a00frmsplash::openLabelMenu()
{
    if (done_) return;
    done_ = true;
    // Like start, the next window is opened before this one closes.
    env().showModeless(QStringLiteral("a00MDIPviewNew"));
    closeForm(QDialog::Accepted);
}

bool a00frmsplash::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    // Consuming the move keeps it from passing on to the form's mouseMoveEvent, which would reset
    // the look to Background. Enter is let through.
    if (t == QEvent::Enter || t == QEvent::MouseMove) {
        if (watched == lblStandard) hover(Place::Standard);
        else if (watched == lblClassic) hover(Place::Classic);
        else if (watched == lblExit) hover(Place::Exit);
        else if (watched == imgStart) hover(Place::StartPicture);
        else if (watched == imgExit) hover(Place::ExitPicture);
        // A move over any control stays there: only the window's own background resets the labels.
        return t == QEvent::MouseMove;
    }
    if (t == QEvent::MouseButtonPress && watched != Label1 && watched != Label26)
        return true;  // the click acts on release, on the control pressed
    // Only a left-button release acts. Other buttons fall through to ui::Form.
    if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblStandard || watched == imgStart || watched == Image2) {
            start();
            return true;
        }
        if (watched == lblExit || watched == imgExit) {
            exitProgram();
            return true;
        }
        if (watched == lblClassic) {
            openLabelMenu();
            return true;
        }
    }
    // Swallowing both press and release keeps these clicks from reaching the form's
    // mouseReleaseEvent, which would otherwise run Start.
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) && (watched == Label1 || watched == Label26))
        return true;  // the tagline and the band do nothing when clicked
    return ui::Form::eventFilter(watched, event);
}

void a00frmsplash::mouseMoveEvent(QMouseEvent* event)
{
    // The pointer is over the background here, because Image1 lets mouse events through to the
    // form.
    hover(Place::Background);
    ui::Form::mouseMoveEvent(event);
}

void a00frmsplash::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the window's own background is Start.
    if (event->button() == Qt::LeftButton) {
        // Image1 lets mouse events through, so a click on the background picture lands here.
        start();
        return;
    }
    ui::Form::mouseReleaseEvent(event);
}

void a00frmsplash::keyPressEvent(QKeyEvent* event)
{
    // Start is the window's default command: Enter and Space start, as a default button would.
    // Every other key does nothing (Esc too: Exit is only ever chosen on purpose).
    event->accept();
    // Any modifier other than the keypad one cancels, so Shift+Enter does nothing while Enter on
    // the number pad still starts.
    if (event->modifiers() & ~Qt::KeypadModifier) return;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) start();
}

}  // namespace shell
