#pragma once
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <optional>

class QLineEdit;
class QWidget;

namespace ui {

// The rule of every code box and the boxes its lookup fills: a lookup replaces what the program
// itself proposed and never what the user typed for the row shown.
//
// A box holds the user's entry from the user's own edit (or choice, for a pick list or an option)
// until the program next writes it. A line edit carries this in its own modified flag, which every
// write of the program clears here (setText and clear alike; Qt's clear() alone would set it);
// a pick list and an option in a flag of their own. A lookup writes through propose() and
// withdraw(), which leave such a box as the user left it.
//
// What was typed belongs to the stored row it was typed over, or to a new entry while the code
// names no row: it stays whatever codes with no row the code box goes through, and when the row's
// code is typed again. A code of another stored row shows that row whole; a new entry's typing is
// set aside meanwhile and comes back into the boxes not typed in since when the code names no row
// again (a new ID typed through the stored IDs that begin it keeps the role chosen for it).
//
// The boxes stand for the code whose lookup last filled them. The code box reads its row again
// only when its code is another (lookupDue), or when another proposal than its lookup's stands in
// the boxes (Enter's proposal of other figures): leaving the box then gives the lookup's proposal
// again.
class Proposals : public QObject {
    Q_OBJECT
public:
    explicit Proposals(QObject* parent);

    // The boxes a lookup fills: line edits, pick lists, options.
    void watch(std::initializer_list<QWidget*> boxes);
    // True when the user typed in the box (or chose in it) since the program last wrote it.
    static bool typedIn(const QWidget* box);
    // True when a watched box holds the user's entry.
    bool anyTyped() const;
    // Lets the program write over every watched box again (the user agreed to drop the entry).
    void forgetTyping();
    // A new entry begins (Add, Edit, a line staged, Cancel): nothing typed, the boxes stand for
    // no code and no row. With KeepTyping, what the user typed or chose stays theirs (a choice the
    // window keeps for the next entry).
    enum class Typing { Forget, Keep };
    void startEntry(Typing typing = Typing::Forget);

    // The program's proposal for a box; a box the user typed in keeps what was typed.
    static void propose(QLineEdit* box, const QString& text);
    // Empties a box unless the user typed in it.
    static void withdraw(QLineEdit* box);

    // Which lookup filled the boxes last: the code box's own, or another proposal (Enter's).
    enum class By { Lookup, Other };
    // A lookup of `code` found the stored row `row` (none: the code names no row) and is about to
    // fill the boxes: another stored row than the one shown drops what was typed.
    void lookedUp(const QString& code, const std::optional<QString>& row, By by = By::Lookup);
    // The boxes stand for no code (the code box emptied).
    void standForNone();
    // True when the code box's lookup is to run for `code`: the boxes stand for another code,
    // for none, or hold another proposal than the lookup's.
    bool lookupDue(const QString& code) const;

private:
    // The boxes the user typed in, with what they hold (a text, a choice's text, an option's state).
    using Entry = QList<QPair<QPointer<QWidget>, QVariant>>;
    Entry typedEntry() const;
    static void putBack(const Entry& entry);

    QList<QPointer<QWidget>> boxes_;
    bool shownRow_ = false;          // the boxes stand for a stored row
    std::optional<Entry> setAside_;  // a new entry's typing while a stored row is shown
    std::optional<QString> shown_;  // the code the boxes stand for
    By by_ = By::Lookup;
    std::optional<QString> row_;  // the stored row shown last in this entry
};

}  // namespace ui
