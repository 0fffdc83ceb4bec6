#pragma once
#include "ui/KeyRules.h"
#include "ui/WindowFactory.h"

#include <QDialog>
#include <QPointer>
#include <exception>
#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;

namespace core {
class AppState;
class MessageService;
}  // namespace core

namespace ui {

// Base of every dialog window: holds the environment and the key rules, sends Esc and the close
// box through the window's Exit, and runs handlers with the error notice around them.
// Esc and the close box do exactly what Exit does while the Exit control is enabled, and nothing
// at all while it is disabled (a window in the middle of an Add or Edit). The Exit control is the
// one the window names to its key rules (KeyRules::exits).
class Form : public QDialog {
    Q_OBJECT
public:
    Form(Env& env, QWidget* parent = nullptr);
    // The key rules go first: the focus leaving a box while the window is torn down must not run
    // an action of a window that is already half destroyed.
    ~Form() override;

    core::AppState& state() const { return env_.state(); }
    core::MessageService& messages() const { return env_.messages(); }
    Env& env() const { return env_; }
    KeyRules& keys() { return *keys_; }

    // The window's Exit: its rules, then closeForm(). The default just closes.
    virtual void exitForm() { closeForm(); }
    // Closes without running Exit's rules again.
    void closeForm(int result = QDialog::Rejected);

    // Runs a handler; a core::Error or other exception shows the error notice instead.
    bool guarded(const std::function<void()>& handler);
    // Shows a figure read from the books; false when it cannot be computed within the amount
    // limit (a refusal, core::Error), so that the caller leaves its boxes empty: a stored
    // document's figures never stop its window from opening. A database failure still raises.
    static bool shownWithinLimit(const std::function<void()>& show);
    // The refreshes after a commit: runs every step even when one fails and shows the first
    // failure's error notice once. Call it after the window has moved to its after-save state,
    // so that no failing refresh can leave the window as if the store had failed.
    void refreshAll(std::initializer_list<std::function<void()>> steps);
    // Runs a rule and tells whether it was refused: a rule's refusal (core::Error) is shown as a
    // refusal message, a database failure or any other exception as the error notice.
    bool refused(const std::function<void()>& rule);
    // The same with the refusal shown in `refusalStyle` (a core::Style).
    bool refused(const std::function<void()>& rule, int refusalStyle);
    // As refused(), telling a refusal from a failure.
    enum class Outcome { Done, Refused, Failed };
    Outcome attempt(const std::function<void()>& rule, int refusalStyle);
    // The delete of a record that may be in use: refused with `refusal` while `inUse`, else asked
    // with `question`; on Yes `remove` deletes and returns false when its own check, repeated in
    // the delete's transaction, found the record taken meanwhile (then refused as well). True
    // when the record was deleted.
    bool deleteUnlessInUse(bool inUse, const QString& refusal, const QString& question, const std::function<bool()>& remove);
    // Runs a store step over a stored row or document the window loaded (Save, Delete). When the
    // store refuses it because what is stored is no longer what was loaded (core::StaleRow:
    // another user changed, locked or removed it meanwhile), nothing of the edit can be stored:
    // `reshow` leaves the edit or shows the row (or list) as it is stored now, then the refusal
    // is shown as the error notice over it, and the result is false. Any other refusal or
    // failure propagates, and the edit stays open to be corrected.
    bool whileStillStored(const std::function<void()>& step, const std::function<void()>& reshow);
    // A Save or Delete of a stored row the window loaded: as refused(), and a core::StaleRow
    // refusal is shown as whileStillStored() shows it, after `reshow` showed the row as it is
    // stored now. True when the rule was refused or failed, whichever way.
    bool refusedOverStored(const std::function<void()>& rule, const std::function<void()>& reshow);

    // Shows the open company's name in a label: empty when none is open; a database error
    // leaves it empty and shows the error notice.
    void showCompanyName(QLabel* label);

    // True when Esc and the close box may run Exit now.
    bool exitAllowed() const;

    void reject() override;
    // The first showing keeps the window within the screen's free area (ui/ScreenFit.h).
    void setVisible(bool visible) override;

    // False, after "The amount is too large." and with the focus on the box, when a box holds a
    // number beyond the amount limit; true when every box's number fits.
    bool amountsFit(std::initializer_list<QLineEdit*> boxes);

protected:
    // Called after guarded() or attempt() showed a notice (a refusal or the error notice), with
    // its text; a window with a hint line keeps it in view there.
    virtual void noticeShown(const QString&) {}

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The error notice of a failure, then noticeShown() (a cancelled wait shows nothing).
    void errorNotice(const std::exception& e);

    Env& env_;
    KeyRules* keys_;
    bool closing_ = false;
    bool fitted_ = false;
};

}  // namespace ui
