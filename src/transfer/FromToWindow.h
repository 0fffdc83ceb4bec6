#pragma once
#include "transfer/TransferSource.h"
#include "ui/Chrome.h"
#include "ui/Form.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace transfer {

// The data-transfer window: copies the tables of the source company file (dt/from/from.korvana
// of the data folder) into the open company, one table per button. The source is opened for
// reading at load and closed with the window; a button that copied its table disables itself.
// Its menu item is hidden.
class b08FromTo : public ui::Form {
    Q_OBJECT
public:
    explicit b08FromTo(ui::Env& env, QWidget* parent = nullptr);
    ~b08FromTo() override;

    void exitForm() override;
    // The button Command<number>'s copy.
    void runCommand(int number);
    QPushButton* button(int number) const { return commandButtons.at(static_cast<size_t>(number - 1)); }
    // The open source file; empty when it could not be opened and after Exit.
    std::shared_ptr<db::Connection> sourceDb() const { return source_.db; }
    // How long a copy runs before its progress shows (a second).
    void setProgressDelay(int ms) { progressDelayMs_ = ms; }

    QLabel* Label26;
    QLabel* Label23;
    QLabel* Label1;
    QLabel* lblComName;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Frame1;
    std::array<QPushButton*, 14> commandButtons{};
    QPushButton* BtnQuit;

private:
    ui::Chrome chrome_{this};
    void openSource();
    void closeSource();

    TransferSource source_;
    int progressDelayMs_ = 1000;
    bool copying_ = false;
};

}  // namespace transfer
