#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ui {

class Form;

// The entry of a window whose code box fills the boxes beside it (memo and return lines,
// accounts, items, users): what the program proposes for a key, and what the user typed, kept by
// the key it was typed under.
//
// The boxes stand for a key: the stored row the code names (none when it names no row) and the
// key parts the proposal depends on besides the code (a return's party and memo). Within one
// entry each key keeps a draft of what was typed under it: a stored row's draft comes back
// whenever its code does and is never shown or stored for another row; a new entry's typing
// (typed while the code named no row) is one draft, shown for every code that names no row.
//
// refresh() is the one entry point, for every window: it reads the code box and the key parts,
// runs the window's lookup, and when the key is another than the boxes stand for, keeps the
// typing in the boxes as the draft of the key they stood for, writes the new key's proposal into
// every box, puts that key's draft back over it and works out again the boxes worked out from
// others (a line's amount) that were not typed in. The window names its boxes once (watch): the
// boxes watched are the boxes written, and what Save reads is what they show.
//
// A box holds the user's entry from the user's own edit (or choice, for a pick list or an option)
// until the program next writes it. A line edit carries this in its modified flag, which every
// write of the program clears (setText and clear alike; Qt's clear() alone would set it); a pick
// list and an option in a flag of their own.
class Proposals : public QObject {
    Q_OBJECT
public:
    explicit Proposals(Form* window);

    // What a key proposes for the boxes: a text for a line edit or a label, the text of a choice
    // for a pick list (a text the list does not offer leaves it blank), a state for an option. A box
    // the proposal does not name is emptied: no text, a pick list at its first choice, an option
    // not set.
    using Proposal = QHash<const QWidget*, QVariant>;
    // Which proposal stands in the boxes: the code box's own lookup, or another one for the same
    // key (Enter's proposal of the catalogue's figures). Another proposal is replaced by the
    // lookup's when the lookup runs again, though the key is the same.
    enum class By { Lookup, Other };
    // What the window's lookup found for a code.
    struct Found {
        std::optional<QString> row;  // the stored row's key; none: the code names no row
        Proposal proposal;
        // Runs when the boxes are about to show this key, before they are written: what the
        // window keeps beside the boxes of the same read (a row's version, lists the boxes choose
        // from).
        std::function<void()> apply = {};
    };
    // Reads what a code names. It runs whenever the code, a key part or the proposal asked for
    // changed, and writes nothing the boxes show (apply does that).
    using LookUp = std::function<Found(const QString& code, By by)>;

    // Names the entry: its code box, the boxes its lookup writes (line edits, labels, pick lists,
    // options), the lookup and the key parts besides the code.
    void watch(QLineEdit* codeBox, std::initializer_list<QWidget*> boxes, LookUp lookUp, std::function<QString()> keyParts = {});
    // A box worked out from others (the amount from the quantity and the rate): worked out again
    // by `work` once the boxes show a key, unless the user typed in it. A refusal of `work` (a
    // figure beyond the amount limit) is shown as the window's notice and stops nothing else.
    void workOut(QLineEdit* box, std::function<void()> work);

    // The entry point: the code box changed or was left, a key part changed, or Enter asks for
    // another proposal. True when the boxes were written for another key (or proposal).
    bool refresh(By by = By::Lookup);

    // True when the user typed in the box (or chose in it) since the program last wrote it.
    static bool typedIn(const QWidget* box);
    // True when a box holds the user's entry, or a draft of another key does.
    bool anyTyped() const;
    // Runs a rewrite of a box that is to leave it showing what it showed where it can (a list
    // refilled): what the user chose in it stays theirs when it shows the same after.
    static void keepTyping(QComboBox* box, const std::function<void()>& rewrite);

    // A new entry begins (Add, Edit, a line staged, Cancel, Save): nothing typed, no drafts, and
    // the boxes stand for no key, so that the next refresh writes them whatever the code.
    void startEntry();

    // True when the boxes stand for a stored row.
    bool showsRow() const { return shown_.has_value() && shown_->row.has_value(); }

private:
    struct Key {
        std::optional<QString> row;
        QString parts;
        bool operator==(const Key&) const = default;
        QString id() const;
    };
    // The boxes the user typed in, with what they hold (a text, a choice's text, an option's state).
    using Draft = QList<QPair<QPointer<QWidget>, QVariant>>;
    Draft typedDraft() const;
    void keepDraft();
    void write(const Proposal& proposal);
    static void putBack(const Draft& draft);
    static void clearTyping(QWidget* box);
    void clearAllTyping();

    Form* window_;
    QPointer<QLineEdit> codeBox_;
    QList<QPointer<QWidget>> boxes_;
    LookUp lookUp_;
    std::function<QString()> keyParts_;
    QList<QPair<QPointer<QLineEdit>, std::function<void()>>> workedOut_;

    // What the last lookup ran for: the code, the key parts and the proposal asked for.
    struct Asked {
        QString code;
        QString parts;
        By by;
        bool operator==(const Asked&) const = default;
    };
    std::optional<Asked> asked_;
    std::optional<Key> shown_;      // the key the boxes stand for
    By by_ = By::Lookup;            // and whose proposal they show
    QHash<QString, Draft> drafts_;  // by Key::id()
};

}  // namespace ui
