#pragma once
#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRectF>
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

// Where a text stands on a page (in points from the page's top left corner): its first place,
// found as the page reads with white space left out; an empty rectangle when it is not there.
inline QRectF pdfTextBounds(QPdfDocument& doc, int page, const QString& text)
{
    const QString raw = doc.getAllText(page).text();
    QString squeezed;
    QList<int> rawIndex;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw.at(i).isSpace()) continue;
        squeezed += raw.at(i);
        rawIndex << i;
    }
    const QString wanted = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    const qsizetype at = wanted.isEmpty() ? -1 : squeezed.indexOf(wanted);
    if (at < 0) return {};
    const int first = rawIndex[at];
    const int last = rawIndex[at + wanted.size() - 1];
    return doc.getSelectionAtIndex(page, first, last - first + 1).boundingRectangle();
}

}  // namespace reports_test
