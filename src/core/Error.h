#pragma once
#include <QString>
#include <stdexcept>

namespace core {

// The one exception type of the program. Rules raise it with a text meant for the user; the
// window that called them catches it and shows the text through the error notice.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// The user stopped a piece of work that shows its progress (a fill, a print, a PDF); the work
// kept nothing of what it had done. The error notice shows nothing for it: the user knows.
class Cancelled : public Error {
public:
    Cancelled() : Error(QStringLiteral("Cancelled.")) {}
};

// Platform error texts that callers show as they stand.
inline constexpr const char* InvalidArgumentText = "Invalid procedure call or argument";  // error 5
inline constexpr const char* InvalidNullText = "Invalid use of Null";                     // error 94

}  // namespace core
