#include "ui/LengthLimit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>

namespace ui {
namespace {

// The limit as a validator: Qt hands it each new text of the box, with the cursor, before the box
// takes it, and takes the text it gives back. The part that was added is found against the box's
// last text.
class LengthLimit : public QValidator {
public:
    LengthLimit(QLineEdit* box, int maxLength) : QValidator(box), maxLength_(maxLength), last_(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text; });
    }

    void setMaxLength(int maxLength) { maxLength_ = maxLength; }
    int maxLength() const { return maxLength_; }

    State validate(QString& input, int& pos) const override
    {
        if (input.size() <= maxLength_) return Acceptable;
        // The new text is the last one with a part inserted before the cursor: after the cursor
        // stands the last text's end, before the inserted part its start (as far as the two
        // agree). A text the program sets has the cursor at its end. The edges never fall inside
        // a surrogate pair.
        const QString& old = last_;
        const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
        qsizetype end = std::min(input.size() - cursor, old.size());
        qsizetype start = 0;
        while (start < old.size() - end && start < cursor && old[start] == input[start]) ++start;
        if (start > 0 && start < input.size() && input[start].isLowSurrogate()) --start;
        if (end > 0 && end < input.size() - start && input[input.size() - end - 1].isHighSurrogate()) --end;
        const QString inserted = input.mid(start, input.size() - start - end);
        const qsizetype room = std::max<qsizetype>(0, maxLength_ - (input.size() - inserted.size()));
        const QString kept = wholeCharactersIn(inserted, room);
        input = input.left(start) + kept + input.right(end);
        pos = static_cast<int>(start + kept.size());
        return Acceptable;
    }

private:
    int maxLength_;
    QString last_;
};

LengthLimit* limitOf(const QLineEdit* box) { return dynamic_cast<LengthLimit*>(const_cast<QValidator*>(box->validator())); }

}  // namespace

QString wholeCharactersIn(const QString& text, qsizetype room)
{
    if (text.size() <= room) return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at != -1 && at <= room; at = graphemes.toNextBoundary()) fits = at;
    // A lone half of a pair is no character: never kept.
    if (fits > 0 && text[fits - 1].isHighSurrogate()) --fits;
    return text.left(fits);
}

void limitLength(QLineEdit* box, int maxLength)
{
    if (LengthLimit* limit = limitOf(box)) {
        if (maxLength > 0) {
            limit->setMaxLength(maxLength);
            return;
        }
        box->setValidator(nullptr);
        delete limit;
        return;
    }
    if (maxLength > 0) box->setValidator(new LengthLimit(box, maxLength));
}

int lengthLimit(const QLineEdit* box)
{
    const LengthLimit* limit = limitOf(box);
    return limit ? limit->maxLength() : 0;
}

}  // namespace ui
