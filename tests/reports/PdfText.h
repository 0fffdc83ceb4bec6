#pragma once
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>

namespace reports_test {

// The text of each page of a rendered report without white space: the PDF reader breaks lines
// and splits words at glyph boundaries in odd places. Empty when the file cannot be read.
inline QStringList squeezedPdfPages(const QString& path)
{
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None) return {};
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) pages << doc.getAllText(i).text().remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

}  // namespace reports_test
