#pragma once
#include "reports/engine/ReportLayout.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;

namespace core {
class MessageService;
}
namespace ui {
class Env;
}

namespace reports {

// The pages of a report one under the other, drawn when they come into view (and the next few
// ahead); only the pages near the view are kept.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Fixed };

    PageView(const ReportLayout& layout, QWidget* parent = nullptr);

    // The page at the top of the view (1-based) and scrolling to a page's top.
    int currentPage() const;
    void showPage(int n);
    // The layout has more pages, or has finished (the counts on the pages drawn are then right).
    void pagesChanged(bool complete);

    Zoom zoomMode() const { return mode_; }
    // Screen pixels per point of paper.
    double scale() const;
    void setZoom(Zoom mode, double fixed = 1.0);
    // The next larger or smaller of the fixed steps.
    void zoomStep(int direction);
    // Pages held as images now.
    int pagesHeld() const { return static_cast<int>(images_.size()); }

signals:
    void currentPageChanged(int page);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pageHeight() const;  // a page and the gap under it, in view pixels
    void updateScrollBars();
    const QImage& image(int n);
    // Drops the images far from the view, and draws the next pages ahead while idle.
    void keepNearView();

    const ReportLayout& layout_;
    Zoom mode_ = Zoom::FitWidth;
    double fixed_ = 1.0;
    int pages_ = 0;
    std::map<int, QImage> images_;
    double imageScale_ = 0;  // the scale the images were drawn at
    QTimer ahead_;
    int lastCurrent_ = 0;
};

// The file name the Save as PDF chooser proposes: the report's title made a file name, in
// `lastFolder` (the folder the last PDF was saved in) while that is still a folder, else in the
// user's documents folder, else in the home folder; never in the folder the program was started
// from.
QString proposedPdfPath(const QString& title, const QString& lastFolder);

// The print preview of a report: its pages drawn on demand, shown maximised with the report's
// title; page keys and buttons (first, previous, the page box, next, last), zoom (fit width, fit
// page, steps), the page count (growing while the pages are laid out), Print and PDF; Esc or
// the close box closes it. Every row of the report is read into memory before it shows (the
// company file let go); the first page shows once it is laid out, and the layout of the rest
// goes on from memory while the preview is open.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `env` (may be null) is told of the progress windows as they show.
    ReportPreview(const PreparedReport& report, QWidget* parent, core::MessageService& messages, ui::Env* env = nullptr);
    ~ReportPreview() override;

    // Reads every row of the report and lays out the first page (the whole report when that is
    // quick), with progress and Cancel after a second. Raises what the reading or the layout
    // raises (core::Cancelled too); then the preview is not to be shown.
    void prepare();
    // How long reading, layout, printing or a PDF runs before its progress shows (milliseconds).
    void setProgressDelay(int ms) { progressDelayMs_ = ms; }
    // A fault met while the preview was open (it then closes); empty when none.
    const QString& failure() const { return failure_; }

    const ReportLayout& layout() const { return *layout_; }
    PageView* view() const { return view_; }
    int currentPage() const { return view_->currentPage(); }
    // Prints through the print dialog; writes a PDF (asks for the name when none is given).
    // Either draws the preview's own pages, laid out to the end first, with progress; Cancel
    // leaves the preview as it was and writes or prints nothing. True when the report was
    // printed or written whole.
    void print();
    bool printOn(QPrinter& printer);
    bool savePdf(const QString& path = {});

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layOutMore();
    void updateCount();
    void goTo(int page);
    QPushButton* button(const char* name, const QString& text, const QString& tip);

    // Lays out the rest of the pages at once (the count and the view follow).
    void finishLayout(core::Progress& progress);
    // Runs long work of the open preview with its progress (after the delay). Cancel leaves the
    // preview as it was; a failure of the layout closes it with the notice, any other shows the
    // notice. True when the work ran to its end.
    bool longWork(const QString& what, const std::function<void(core::Progress&)>& work);

    const PreparedReport& report_;
    core::MessageService& messages_;
    ui::Env* env_;
    QPrinter layoutPrinter_;  // the device the preview's pages are laid out on
    std::unique_ptr<ReportLayout> layout_;
    PageView* view_;
    QSpinBox* pageBox_;
    QLabel* pageCount_;
    QLabel* status_;
    QTimer pump_;
    QString failure_;
    int progressDelayMs_ = 1000;
};

// The print preview of a report, modal: laid out and shown; a fault before it shows, or while
// it is open, gives the error notice once; Cancel of the progress gives none.
void showPrintPreview(const PreparedReport& report, QWidget* parent, core::MessageService& messages, ui::Env* env = nullptr);

}  // namespace reports
