#pragma once
#include <QString>
#include <QtGlobal>

namespace core {

// What a long piece of work (a fill, laying out or printing a report, a PDF) tells about how far
// it has come. step() raises core::Cancelled once the user has stopped the work; the work then
// keeps nothing of what it did.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` (total 0: not known), under the text that says what is being done.
    virtual void step(const QString& what, qint64 done, qint64 total) = 0;
};

}  // namespace core
