#pragma once
#include "ui/Chrome.h"
#include "ui/Form.h"

#include <QUrl>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace shell {

// The about box: the product, its maker, and the video tutorial page.
class a05frmAbout : public ui::Form {
    Q_OBJECT
public:
    explicit a05frmAbout(ui::Env& env, QWidget* parent = nullptr);

    // Opens an address in the user's browser; true when it was opened. Replaceable, so that
    // tests never start a browser.
    std::function<bool(const QUrl&)> openUrl;

    void watchTutorial();

    QPushButton* cmdOk;
    QPushButton* cmdTutorial;
    QLabel* Label23;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label22;
    QLabel* Label20;
    QLabel* Label1;
    QLabel* Label13;
    QLabel* Label7;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label26;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape4;
    QFrame* Shape5;

private:
    ui::Chrome chrome_{this};
};

}  // namespace shell
