#pragma once
#include <QObject>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace core {
class MessageService;
}

// Pieces the heads window and the account windows share.
namespace accounts {

// The name box rule: a typed or pasted "," is dropped with "Sorry You Cannot Use Comma(,) Here".
class NameBox : public QObject {
    Q_OBJECT
public:
    NameBox(QLineEdit* box, core::MessageService& messages);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    core::MessageService& messages_;
};

// The hidden active flag lblCon ("0" active, "1" inactive) and its two options mirror each
// other: the flag follows the options however they are set, a flag written by code selects the
// option. Save reads the options, what the window shows.
struct ActiveFlag {
    QLabel* lblCon = nullptr;
    QRadioButton* optActive = nullptr;
    QRadioButton* optInactive = nullptr;

    void wire(QObject* context) const;
    void set(const QString& flag) const;
};
// The hidden status box and its three status options (5, 6, 7) mirror each other likewise.
void wireStatusOptions(QObject* context, QLineEdit* txtStatus, QRadioButton* option5, QRadioButton* option6,
                       QRadioButton* option7);

}  // namespace accounts
