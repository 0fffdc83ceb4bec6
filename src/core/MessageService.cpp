/*
 * Implements the shared error notice and the scripted test service. The test service records each
 * message with the title current at that moment, and answers questions and prompts from queues.
 */
#include "core/MessageService.h"

#include "core/Error.h"

namespace core {

void MessageService::errorNotice(const std::exception& e)
{
    // A cancelled piece of work shows nothing; any other exception shows its text in style 64.
    if (dynamic_cast<const Cancelled*>(&e)) return;
    notify(QString::fromUtf8(e.what()), Style::Notice);
}

void ScriptedMessageService::notify(const QString& text, int style)
{
    shown_.append({Kind::Notify, text, style, title()});
    if (whenShown) whenShown();
}

int ScriptedMessageService::ask(const QString& text, int style)
{
    shown_.append({Kind::Ask, text, style, title()});
    if (whenShown) whenShown();
    // An empty queue answers No and counts the question as unexpected.
    if (answers_.empty()) {
        ++unexpected_;
        return Answer::No;
    }
    int a = answers_.front();
    answers_.pop();
    return a;
}

std::optional<QString> ScriptedMessageService::prompt(const QString& text, const QString&)
{
    shown_.append({Kind::Prompt, text, 0, title()});
    if (whenShown) whenShown();
    if (prompts_.empty()) {
        ++unexpected_;
        return std::nullopt;
    }
    const PromptReply r = prompts_.front();
    prompts_.pop();
    // A queued reply without a value acts as a cancelled input box. The initial text is ignored.
    if (!r.given) return std::nullopt;
    return r.text;
}

QStringList ScriptedMessageService::texts() const
{
    QStringList out;
    for (const Shown& s : shown_) out << s.text;
    return out;
}

}  // namespace core
