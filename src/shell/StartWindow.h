#pragma once
#include "ui/Chrome.h"
#include "ui/Form.h"

#include <QString>

class QFrame;
class QLabel;

namespace shell {

// The Start and Exit pictures of an edition, chosen by its key (AppTitle).
struct StartPictures {
    QString start;
    QString exit;
};
// The pictures of the first edition key equal to the title; empty names for an unknown key.
StartPictures startPicturesFor(const QString& appTitle);

// The start window: the edition's pictures and tagline, Start (the main window takes over) and
// Exit (the program ends). Start is also the default command: Enter and Space start. Shown
// modeless by the start routine.
class a00frmsplash : public ui::Form {
    Q_OBJECT
public:
    explicit a00frmsplash(ui::Env& env, QWidget* parent = nullptr);

    // The places the pointer can be over, for the hover colours of the three labels.
    enum class Place { Background, Standard, Classic, Exit, StartPicture, ExitPicture };
    void hover(Place place);

    void start();
    void exitProgram();
    void openLabelMenu();

    // Exit of the window (close box): the program ends, as with Exit.
    void exitForm() override { exitProgram(); }

    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape4;
    QFrame* Shape5;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* imgStart;
    QLabel* imgExit;
    QLabel* lblStandard;
    QLabel* lblExit;
    QLabel* lblClassic;
    QLabel* Label1;
    QLabel* Label26;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadForm();
    bool done_ = false;  // Start, Exit or Classic ran: the window is on its way out

    ui::Chrome chrome_{this};
};

}  // namespace shell
