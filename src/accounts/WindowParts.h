#pragma once
#include "accounts/ChartOfAccounts.h"

#include <QObject>
#include <functional>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace core {
class MessageService;
}
namespace ui {
class Form;
class Grid;
}  // namespace ui

// Pieces the heads window and the account windows share.
namespace accounts {

// The name box rules: a typed or pasted "," is dropped with "Sorry You Cannot Use Comma(,) Here",
// and (optionally) the text is upper-cased when the focus leaves.
class NameBox : public QObject {
    Q_OBJECT
public:
    NameBox(QLineEdit* box, core::MessageService& messages, bool upperCaseOnLeave);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    core::MessageService& messages_;
    bool upper_;
};

// The focus highlight of entry boxes: on focus the whole text is selected. The boxes keep their
// frame (a frameless disabled box would vanish into the window); the style's focus frame marks
// the box that has the focus.
class FocusHighlight : public QObject {
    Q_OBJECT
public:
    explicit FocusHighlight(QObject* owner, std::initializer_list<QLineEdit*> boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The four sort options of a grid ("Code ASC." chosen at first); a click refills at once.
struct SortOptions {
    QRadioButton* optcodeasc = nullptr;
    QRadioButton* optcodeDesc = nullptr;
    QRadioButton* optNameAsc = nullptr;
    QRadioButton* optNameDesc = nullptr;

    void create(QWidget* parent, QGridLayout* layout, int row, const std::function<void()>& onChange);
    SortOrder order() const;
};

// The theme-coloured pieces every chart window carries: shapes, the band and the title.
struct ThemePieces {
    QWidget* Shape2 = nullptr;
    QWidget* Shape4 = nullptr;
    QWidget* Shape5 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label1 = nullptr;

    void create(QWidget* parent, const QString& title);
    void apply(const ui::Form& form) const;
};

// Widths the grids are given in twips; the screen takes pixels.
int twipsToPixels(int twips);

// A new widget of type T with its objectName set, owned by `parent`.
template <typename T>
T* named(QWidget* parent, const char* name)
{
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A button with its caption and tooltip; autoDefault off, so Enter never presses it unfocused.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {});
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption);
// A text box of at most `maxLength` characters (0 = no limit).
QLineEdit* makeBox(QWidget* parent, const char* name, int maxLength = 0);

// The hidden active flag lblCon ("0" active, "1" inactive) and its two options mirror each
// other: choosing an option writes the flag, a flag written by code selects the option.
struct ActiveFlag {
    QLabel* lblCon = nullptr;
    QRadioButton* optActive = nullptr;
    QRadioButton* optInactive = nullptr;

    void wire(QObject* context) const;
    void set(const QString& flag) const;
};
// The hidden status box and its three status options (5, 6, 7) mirror each other likewise.
void wireStatusOptions(QObject* context, QLineEdit* txtStatus, QRadioButton* option5, QRadioButton* option6, QRadioButton* option7);

void setEnabledAll(std::initializer_list<QWidget*> widgets, bool enabled);
void hideAll(std::initializer_list<QWidget*> widgets);

}  // namespace accounts
