#pragma once
#include "reports/engine/ReportEngine.h"

#include <QImage>
#include <limits>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace reports {

class LayoutPass;

// The pages of a report on one device, laid out without drawing them: one pass over the rows
// measures them and records where each page starts (the row, the groups open, the sums and
// running values so far). Any page can then be drawn on its own, as often as wanted and in any
// order, and the first pages before the pass has reached the last row. "{pages}" and
// "{docPages}" are known once the pass is complete; a page drawn before shows "…" for them.
class ReportLayout {
public:
    // The device gives the paper, margins and font metrics (a printer or a PDF writer, set up by
    // PreparedReport::setUpPage); it and the report must outlive the layout. `rows`: rows of this
    // report read already (by another layout); none: the layout reads them as it goes.
    ReportLayout(const PreparedReport& report, QPagedPaintDevice& device, std::shared_ptr<RowCursor> rows = nullptr);
    ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    // Reads rows and lays pages out until `pages` pages are complete or the whole report is;
    // with a budget (milliseconds, -1: none) it also returns when that is spent. Returns
    // complete(). Raises core::Error (rows that cannot be read, totals out of range) and
    // core::Cancelled (from the progress).
    bool advance(int pages = std::numeric_limits<int>::max(), int budgetMs = -1, core::Progress* progress = nullptr);
    bool complete() const;
    // Pages laid out to their end so far; all of them once complete().
    int pagesKnown() const;
    size_t rowsRead() const;
    // Rows the pass has laid out so far (all of them once complete()).
    size_t rowsLaidOut() const;
    const std::shared_ptr<RowCursor>& rows() const { return rows_; }

    // Draws page n (1-based, at most pagesKnown()) with a painter whose origin is the top left
    // corner of the page's printable area. The painter's device may be another than the
    // layout's (an image of the preview): its transform then maps the layout device's pixels
    // onto it, and the text keeps the layout's measures.
    void drawPage(int n, QPainter& painter) const;
    // Page n on white paper, at `dpi` dots per inch.
    QImage pageImage(int n, double dpi) const;
    // Draws every page in order (the layout complete) with a painter on `device`, a new page of
    // the device before each page after the first; progress per page. The device breaks the
    // pages as the layout's own does (fits()).
    void drawAll(QPainter& painter, QPagedPaintDevice& device, core::Progress* progress = nullptr) const;
    // True when pages laid out on `device` break where this layout's do: the same paper,
    // orientation, margins and resolution.
    bool fits(const QPagedPaintDevice& device) const;

    // The paper in points (1/72 inch) and the memory the rows and page records take (bytes).
    QSizeF paperPoints() const;
    size_t memoryBytes() const;

private:
    const PreparedReport& report_;
    QPagedPaintDevice& device_;
    std::shared_ptr<RowCursor> rows_;
    std::unique_ptr<LayoutPass> pass_;
};

}  // namespace reports
