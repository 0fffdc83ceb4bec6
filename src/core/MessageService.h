#pragma once
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <queue>

namespace core {

// Message box styles and answers as the windows name them.
namespace Style {
inline constexpr int Refusal = 16;   // critical icon, OK
inline constexpr int Notice = 64;    // information icon, OK; also the error notice
inline constexpr int Question = 36;  // question icon, Yes / No
inline constexpr int YesNo = 4;      // Yes / No without icon
// Added to a question: its second answer (No) is the default, so that Enter or Space pressed
// without reading does not answer Yes to a question that drops what the user typed.
inline constexpr int SecondDefault = 256;
}  // namespace Style
namespace Answer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace Answer

// Every message box of the program goes through this service; its title is always AppTitle.
class MessageService {
public:
    virtual ~MessageService() = default;

    virtual void notify(const QString& text, int style = Style::Notice) = 0;
    // Returns Answer::Yes or Answer::No for the yes/no styles, Answer::Ok otherwise.
    virtual int ask(const QString& text, int style = Style::Question) = 0;
    // An input box: the typed text, or nothing when cancelled.
    virtual std::optional<QString> prompt(const QString& text, const QString& initial = {}) = 0;

    // The error notice: the error's text, style 64.
    void errorNotice(const std::exception& e);
    void errorNotice(const QString& text) { notify(text, Style::Notice); }

    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

private:
    QString title_;
};

// A message service for tests: records every message shown and answers questions from a queue.
class ScriptedMessageService : public MessageService {
public:
    enum class Kind { Notify, Ask, Prompt };
    struct Shown {
        Kind kind;
        QString text;
        int style;
        QString title;
    };

    void notify(const QString& text, int style = Style::Notice) override;
    int ask(const QString& text, int style = Style::Question) override;
    std::optional<QString> prompt(const QString& text, const QString& initial = {}) override;

    // Answers for the next questions, in order; with none queued a question is answered No
    // and counted as unexpected.
    void queueAnswer(int answer) { answers_.push(answer); }
    void queuePrompt(std::optional<QString> reply) { prompts_.push({reply.has_value(), reply.value_or(QString())}); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    // The text of the last message shown, or empty.
    QString lastText() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    int unexpectedQuestions() const { return unexpected_; }
    void clear() { shown_.clear(); }
    // Runs as each message is shown, before it is answered: a test looks at the windows then.
    std::function<void()> whenShown;

private:
    QList<Shown> shown_;
    std::queue<int> answers_;
    struct PromptReply {
        bool given;
        QString text;
    };
    std::queue<PromptReply> prompts_;
    int unexpected_ = 0;
};

}  // namespace core
