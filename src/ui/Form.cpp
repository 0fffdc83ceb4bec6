/*
 * Implements the dialog base that windows share: handlers run so that an exception becomes a
 * notice instead of escaping, and a close goes through exitForm unless closeForm marked it as
 * intended. The helpers differ in what they let through: guarded reports every exception,
 * shownWithinLimit passes database failures and cancels up and turns other core::Error into false,
 * and attempt sorts the result into done, refused and failed.
 */
#include "ui/Form.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "core/Money.h"
#include "db/CompanyInfo.h"
#include "db/Connection.h"
#include "db/RowVersion.h"
#include "ui/ScreenFit.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace ui {

Form::Form(Env& env, QWidget* parent) : QDialog(parent), env_(env), keys_(new KeyRules(this, env.messages())) {}

Form::~Form()
{
    // Nulling keys_ lets exitAllowed, which checks it for null, treat the window as having no exit
    // control.
    delete keys_;
    keys_ = nullptr;
}

void Form::closeForm(int result)
{
    // closing_ makes closeEvent let this close through instead of routing it to exitForm again.
    closing_ = true;
    done(result);
}

bool Form::guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        errorNotice(e);
        return false;
    }
}

void Form::errorNotice(const std::exception& e)
{
    messages().errorNotice(e);
    if (!dynamic_cast<const core::Cancelled*>(&e)) noticeShown(QString::fromUtf8(e.what()));
}

bool Form::shownWithinLimit(const std::function<void()>& show)
{
    try {
        show();
        return true;
    } catch (const db::DbError&) {
        throw;
    } catch (const core::Cancelled&) {
        throw;
    } catch (const core::Error&) {
        return false;
    }
}

void Form::refreshAll(std::initializer_list<std::function<void()>> steps)
{
    std::exception_ptr first;
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception&) {
            // Every step runs even after one fails, and only the first failure is reported, once,
            // through guarded.
            if (!first) first = std::current_exception();
        }
    }
    if (first) guarded([&] { std::rethrow_exception(first); });
}

bool Form::exitAllowed() const
{
    const QWidget* control = keys_ ? keys_->exitControl() : nullptr;
    // With no exit control the window may always be left; with one, only while that control is
    // enabled.
    return !control || control->isEnabled();
}

void Form::reject()
{
    if (exitAllowed()) exitForm();
}

bool Form::amountsFit(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) {
        // Stops at the first box that is too large, so only one notice shows and the focus lands
        // on that box.
        if (!core::Money::isTooLarge(box->text())) continue;
        messages().notify(QString::fromLatin1(core::Money::TooLargeMessage), core::Style::Refusal);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool Form::refused(const std::function<void()>& rule) { return refused(rule, core::Style::Refusal); }

bool Form::refused(const std::function<void()>& rule, int refusalStyle) { return attempt(rule, refusalStyle) != Outcome::Done; }

Form::Outcome Form::attempt(const std::function<void()>& rule, int refusalStyle)
{
    try {
        rule();
        return Outcome::Done;
    } catch (const db::DbError& e) {
        errorNotice(e);
    } catch (const core::Cancelled&) {
        // The user gave up waiting for the company file: nothing was written, nothing to say.
    } catch (const core::Error& e) {
        // A database failure is caught above and counts as Failed; any other core::Error is a
        // refusal, shown in the caller's style and counted as Refused.
        messages().notify(e.text(), refusalStyle);
        noticeShown(e.text());
        return Outcome::Refused;
    } catch (const std::exception& e) {
        errorNotice(e);
    }
    return Outcome::Failed;
}

bool Form::deleteUnlessInUse(bool inUse, const QString& refusal, const QString& question, const std::function<bool()>& remove)
{
    if (inUse) {
        messages().notify(refusal, core::Style::Refusal);
        return false;
    }
    if (messages().ask(question, core::Style::Question) != core::Answer::Yes) return false;
    if (!remove()) {
        messages().notify(refusal, core::Style::Refusal);
        return false;
    }
    return true;
}

bool Form::whileStillStored(const std::function<void()>& step, const std::function<void()>& reshow)
{
    try {
        step();
        return true;
    } catch (const core::StaleRow& e) {
        // The notice says the window now shows what is stored: so it does before the notice
        // stands over it. A reshow that fails is said after the notice.
        std::exception_ptr failed;
        try {
            reshow();
        } catch (const std::exception&) {
            failed = std::current_exception();
        }
        errorNotice(e);
        if (failed) std::rethrow_exception(failed);
        return false;
    }
}

bool Form::refusedOverStored(const std::function<void()>& rule, const std::function<void()>& reshow)
{
    bool stale = false;
    // The outer refused catches refusals and failures of both the rule and the reshow, and stale
    // is set only when the rule met a stale row, so either one makes the result true.
    const bool refusedOrFailed = refused([&] { stale = !whileStillStored(rule, reshow); });
    return refusedOrFailed || stale;
}

void Form::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    // A close from the close box is ignored and handled as an exit, which may then close the
    // window through closeForm.
    event->ignore();
    if (exitAllowed()) exitForm();
}

void Form::setVisible(bool visible)
{
    // The window is fitted to the screen once, before its first show, and only when it is a
    // top-level window.
    if (visible && !fitted_ && isWindow()) {
        fitted_ = true;
        fitWithinScreen(*this);
    }
    QDialog::setVisible(visible);
}

void Form::showEvent(QShowEvent* event)
{
    // The buttons are handed to the key rules at each show, so buttons added after construction
    // are included too.
    keys_->adoptButtons(this);
    QDialog::showEvent(event);
}

void Form::showCompanyName(QLabel* label)
{
    QString name;
    if (state().hasCompany()) {
        try {
            name = db::ReadCompanyName(state().db());
        } catch (const std::exception& e) {
            // The label stays empty; the failure is not kept from the user.
            name.clear();
            messages().errorNotice(e);
        }
    }
    label->setText(name);
}

}  // namespace ui
