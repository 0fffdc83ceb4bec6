#include "ui/Form.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/CompanyInfo.h"
#include "db/Connection.h"

#include <QCloseEvent>
#include <QLabel>

namespace ui {

Form::Form(Env& env, QWidget* parent) : QDialog(parent), env_(env), keys_(new KeyRules(this, env.messages())) {}

void Form::closeForm(int result)
{
    closing_ = true;
    done(result);
}

bool Form::guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        messages().errorNotice(e);
        return false;
    }
}

bool Form::refused(const std::function<void()>& rule)
{
    try {
        rule();
        return false;
    } catch (const db::DbError& e) {
        messages().errorNotice(e);
    } catch (const core::Error& e) {
        messages().notify(e.text(), core::Style::Refusal);
    } catch (const std::exception& e) {
        messages().errorNotice(e);
    }
    return true;
}

void Form::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    exitForm();
}

void Form::showEvent(QShowEvent* event)
{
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
