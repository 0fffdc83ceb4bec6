#include "reports/engine/ReportPreview.h"

#include "core/Error.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "reports/engine/LongWork.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace reports {

namespace {

constexpr int Gap = 12;  // view pixels around the pages
// The fixed zoom steps (1: the paper's own size on the screen).
constexpr double Steps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Pages kept as images behind and ahead of those in view.
constexpr int Behind = 1;
constexpr int Ahead = 2;

QString number(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

// A label that shows as much of its text as fits, ending in "…" where it is cut.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

}  // namespace

PageView::PageView(const ReportLayout& layout, QWidget* parent) : QAbstractScrollArea(parent), layout_(layout)
{
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    ahead_.setSingleShot(true);
    ahead_.setInterval(0);
    connect(&ahead_, &QTimer::timeout, this, [this] {
        // One page ahead per turn of the event loop, so keys and scrolling stay quick.
        const int first = currentPage();
        const int visible = std::max(1, int(std::ceil(viewport()->height() / pageHeight())) + 1);
        for (int n = first; n <= std::min(pages_, first + visible + Ahead - 1); ++n) {
            if (images_.count(n)) continue;
            image(n);
            ahead_.start();
            return;
        }
    });
}

double PageView::scale() const
{
    const QSizeF paper = layout_.paperPoints();
    const double fitWidth = std::max(0.05, (viewport()->width() - 2.0 * Gap) / paper.width());
    switch (mode_) {
    case Zoom::FitWidth: return fitWidth;
    case Zoom::FitPage: return std::min(fitWidth, std::max(0.05, (viewport()->height() - 2.0 * Gap) / paper.height()));
    case Zoom::Fixed: break;
    }
    return fixed_ * logicalDpiX() / 72.0;
}

double PageView::pageHeight() const { return layout_.paperPoints().height() * scale() + Gap; }

void PageView::setZoom(Zoom mode, double fixed)
{
    const int page = currentPage();
    mode_ = mode;
    fixed_ = fixed;
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void PageView::zoomStep(int direction)
{
    const double now = scale() * 72.0 / logicalDpiX();
    double next = direction > 0 ? Steps[std::size(Steps) - 1] : Steps[0];
    for (double s : Steps) {
        if (direction > 0 && s > now + 0.01) {
            next = s;
            break;
        }
        if (direction < 0 && s < now - 0.01) next = s;
    }
    setZoom(Zoom::Fixed, next);
}

void PageView::updateScrollBars()
{
    const double ph = pageHeight();
    const double total = pages_ * ph + Gap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
    const int width = int(std::ceil(layout_.paperPoints().width() * scale())) + 2 * Gap;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

int PageView::currentPage() const
{
    if (pages_ == 0) return 0;
    const int n = int((verticalScrollBar()->value() + pageHeight() / 2) / pageHeight()) + 1;
    return std::clamp(n, 1, pages_);
}

void PageView::showPage(int n)
{
    if (pages_ == 0) return;
    n = std::clamp(n, 1, pages_);
    verticalScrollBar()->setValue(int(std::lround((n - 1) * pageHeight())));
    if (currentPage() != lastCurrent_) {
        lastCurrent_ = currentPage();
        emit currentPageChanged(lastCurrent_);
    }
}

void PageView::pagesChanged(bool complete)
{
    pages_ = layout_.pagesKnown();
    updateScrollBars();
    // Pages drawn before the count was known show "…" for it: drawn again now.
    if (complete) images_.clear();
    if (lastCurrent_ == 0 && pages_ > 0) {
        lastCurrent_ = currentPage();
        emit currentPageChanged(lastCurrent_);
    }
    viewport()->update();
}

const QImage& PageView::image(int n)
{
    const double s = scale();
    if (s != imageScale_) {
        images_.clear();
        imageScale_ = s;
    }
    auto it = images_.find(n);
    if (it != images_.end()) return it->second;
    const double ratio = devicePixelRatioF();
    QImage drawn = layout_.pageImage(n, s * 72.0 * ratio);
    drawn.setDevicePixelRatio(ratio);
    return images_.emplace(n, std::move(drawn)).first->second;
}

void PageView::keepNearView()
{
    const int first = currentPage();
    const int visible = std::max(1, int(std::ceil(viewport()->height() / pageHeight())) + 1);
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->first < first - Behind || it->first > first + visible + Ahead) it = images_.erase(it);
        else ++it;
    }
    ahead_.start();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    if (pages_ == 0) return;
    const QSizeF paper = layout_.paperPoints() * scale();
    const double ph = pageHeight();
    const int top = verticalScrollBar()->value();
    const int first = std::max(1, int(top / ph) + 1);
    const int last = std::min(pages_, int((top + viewport()->height()) / ph) + 1);
    const double x = paper.width() + 2 * Gap <= viewport()->width() ? (viewport()->width() - paper.width()) / 2
                                                                    : Gap - horizontalScrollBar()->value();
    for (int n = first; n <= last; ++n) {
        const QRectF target(x, (n - 1) * ph + Gap - top, paper.width(), paper.height());
        p.fillRect(target.translated(3, 3), QColor(0x50, 0x50, 0x50));
        try {
            p.drawImage(target, image(n));
        } catch (const std::exception& e) {
            p.fillRect(target, Qt::white);
            p.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(e.what()));
        }
    }
    keepNearView();
}

void PageView::keyPressEvent(QKeyEvent* e)
{
    // The page keys belong to the preview.
    switch (e->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: e->ignore(); return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void PageView::resizeEvent(QResizeEvent* e)
{
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    if (mode_ != Zoom::Fixed) showPage(page);
}

void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    const int now = currentPage();
    if (now != lastCurrent_) {
        lastCurrent_ = now;
        emit currentPageChanged(now);
    }
}

ReportPreview::ReportPreview(const PreparedReport& report, QWidget* parent, core::MessageService& messages, ui::Env* env)
    : QDialog(parent), report_(report), messages_(messages), env_(env), layoutPrinter_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.context().title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    layoutPrinter_.setResolution(PageDpi);
    layoutPrinter_.setPageSize(QPageSize(QPageSize::A4));
    layoutPrinter_.setDocName(report.context().title);
    report.setUpPage(layoutPrinter_);
    layout_ = std::make_unique<ReportLayout>(report, layoutPrinter_);

    auto* bar = new QHBoxLayout;
    bar->addWidget(button("cmdFirst", QStringLiteral("|<"), QStringLiteral("First page (Home)")));
    bar->addWidget(button("cmdPrevious", QStringLiteral("<"), QStringLiteral("Previous page (Page Up)")));
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setRange(1, 1);
    pageBox_->setKeyboardTracking(false);
    pageBox_->setMinimumWidth(90);
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(this);
    pageCount_->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(pageCount_);
    bar->addWidget(button("cmdNext", QStringLiteral(">"), QStringLiteral("Next page (Page Down)")));
    bar->addWidget(button("cmdLast", QStringLiteral(">|"), QStringLiteral("Last page (End)")));
    bar->addSpacing(16);
    bar->addWidget(button("cmdFitWidth", QStringLiteral("Fit Width"), QStringLiteral("The page as wide as the window")));
    bar->addWidget(button("cmdFitPage", QStringLiteral("Fit Page"), QStringLiteral("The whole page in the window")));
    bar->addWidget(button("cmdZoomOut", QStringLiteral("-"), QStringLiteral("Zoom out (-)")));
    bar->addWidget(button("cmdZoomIn", QStringLiteral("+"), QStringLiteral("Zoom in (+)")));
    bar->addSpacing(16);
    status_ = new ElidedLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    // The count of rows laid out takes the room left over and asks for none, cut short with "…"
    // where it does not fit: the bar fits a narrow screen however long the count grows.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(status_, 1);
    bar->addWidget(button("cmdPrint", QStringLiteral("&Print..."), QStringLiteral("Print the report")));
    bar->addWidget(button("cmdPdf", QStringLiteral("P&DF..."), QStringLiteral("Save the report as a PDF file")));
    bar->addWidget(button("cmdClose", QStringLiteral("&Close"), QStringLiteral("Close the preview (Esc)")));

    view_ = new PageView(*layout_, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(bar);
    box->addWidget(view_, 1);

    const auto on = [this](const char* name, auto slot) {
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    on("cmdFirst", [this] { goTo(1); });
    on("cmdPrevious", [this] { goTo(currentPage() - 1); });
    on("cmdNext", [this] { goTo(currentPage() + 1); });
    on("cmdLast", [this] { goTo(-1); });
    on("cmdFitWidth", [this] { view_->setZoom(PageView::Zoom::FitWidth); });
    on("cmdFitPage", [this] { view_->setZoom(PageView::Zoom::FitPage); });
    on("cmdZoomIn", [this] { view_->zoomStep(1); });
    on("cmdZoomOut", [this] { view_->zoomStep(-1); });
    on("cmdPrint", [this] { print(); });
    on("cmdPdf", [this] { savePdf(); });
    on("cmdClose", [this] { reject(); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage()) goTo(page);
    });
    connect(view_, &PageView::currentPageChanged, this, [this](int page) {
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page);
    });
    pump_.setInterval(0);
    connect(&pump_, &QTimer::timeout, this, &ReportPreview::layOutMore);
    view_->setFocus();
}

ReportPreview::~ReportPreview()
{
    pump_.stop();
    // The view draws from the layout: it goes first.
    delete view_;
}

QPushButton* ReportPreview::button(const char* name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Narrowed, a button keeps room for its whole caption but not the style's wider minimum of a
    // push button, so that the bar fits a narrow window (a 1,366-pixel screen with room to spare).
    QString caption = text;
    caption.remove(QLatin1Char('&'));
    const int margins = 2 * (b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                             b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + margins);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void ReportPreview::prepare()
{
    LongWork progress(env_, parentWidget(), report_.rows().connection(), QString::fromLatin1(ReadingRowsText), progressDelayMs_);
    progress.run([&] {
        // Every row is read before anything shows, and the statement reset: the open preview
        // lays out and draws from memory and holds nothing of the company file, so it keeps no
        // other user waiting.
        layout_->rows()->readAll(&progress);
        layout_->advance(1, -1, &progress);
        // A short report is laid out whole before it shows: its faults (a total out of range)
        // come before the preview opens.
        layout_->advance(std::numeric_limits<int>::max(), 100, &progress);
    });
    updateCount();
    view_->pagesChanged(layout_->complete());
    if (!layout_->complete()) pump_.start();
}

void ReportPreview::layOutMore()
{
    try {
        layout_->advance(std::numeric_limits<int>::max(), 30);
    } catch (const std::exception& e) {
        pump_.stop();
        failure_ = QString::fromUtf8(e.what());
        reject();
        return;
    }
    const bool complete = layout_->complete();
    updateCount();
    view_->pagesChanged(complete);
    if (complete) pump_.stop();
}

void ReportPreview::finishLayout(core::Progress& progress)
{
    if (layout_->complete()) return;
    layout_->advance(std::numeric_limits<int>::max(), -1, &progress);
    pump_.stop();
    updateCount();
    view_->pagesChanged(true);
}

bool ReportPreview::longWork(const QString& what, const std::function<void(core::Progress&)>& work)
{
    // The rows are in memory: the work reads nothing of the company file.
    try {
        LongWork progress(env_, this, nullptr, what, progressDelayMs_);
        progress.run([&] { work(progress); });
        return true;
    } catch (const core::Cancelled&) {
        // The preview stays as it was, its pages shown; the layout goes on where it stopped.
        updateCount();
        view_->pagesChanged(layout_->complete());
        return false;
    } catch (const std::exception& e) {
        if (layout_->complete()) {
            // A printer or a file that failed: the preview stays.
            messages_.errorNotice(e);
            return false;
        }
        // The layout itself failed (a total out of range): the preview closes with the notice.
        pump_.stop();
        failure_ = QString::fromUtf8(e.what());
        reject();
        return false;
    }
}

void ReportPreview::updateCount()
{
    const int n = layout_->pagesKnown();
    const bool complete = layout_->complete();
    pageBox_->setMaximum(std::max(1, n));
    pageCount_->setText(QStringLiteral("of %1%2").arg(number(n), complete ? QString() : QStringLiteral("…")));
    status_->setText(complete ? QString()
                              : QStringLiteral("Laying out: %1 / %2 rows")
                                    .arg(number(qint64(layout_->rowsLaidOut())), number(qint64(layout_->rowsRead()))));
}

void ReportPreview::goTo(int page)
{
    // The last page: once every page is laid out.
    if (page < 0) {
        if (!longWork(QStringLiteral("Laying out the pages..."), [this](core::Progress& p) { finishLayout(p); })) return;
        page = layout_->pagesKnown();
    }
    view_->showPage(page);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: goTo(currentPage() + 1); return;
    case Qt::Key_PageUp: goTo(currentPage() - 1); return;
    case Qt::Key_Home: goTo(1); return;
    case Qt::Key_End: goTo(-1); return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: view_->zoomStep(1); return;
    case Qt::Key_Minus: view_->zoomStep(-1); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(PageDpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(report_.context().title);
    report_.setUpPage(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printOn(printer);
}

bool ReportPreview::printOn(QPrinter& printer)
{
    return longWork(QStringLiteral("Printing..."), [&](core::Progress& progress) {
        // The preview's own pages are laid out to the end first (its count then shows) and
        // printed from their records; only another paper or orientation lays them out again.
        finishLayout(progress);
        // Printing to a PDF file: the pages go to a file beside it, which takes the name at the
        // end, so that a cancelled print leaves no half file.
        std::unique_ptr<FileBeside> file;
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            file = std::make_unique<FileBeside>(printer.outputFileName());
            printer.setOutputFileName(file->writtenName());
        }
        report_.render(printer, *layout_, &progress);
        if (file) file->complete();
    });
}

bool ReportPreview::savePdf(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                              proposedPdfPath(report_.context().title, core::rememberedPdfFolder()),
                                              QStringLiteral("PDF files (*.pdf)"));
        if (target.isEmpty()) return false;
        core::rememberPdfFolder(QFileInfo(target).absolutePath());
    }
    return longWork(QStringLiteral("Writing the PDF..."), [&](core::Progress& progress) {
        finishLayout(progress);
        report_.writePdf(target, *layout_, &progress);
    });
}

QString proposedPdfPath(const QString& title, const QString& lastFolder)
{
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]")), QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("report");
    const auto isFolder = [](const QString& path) {
        const QFileInfo info(path);
        return !path.isEmpty() && info.isAbsolute() && info.isDir();
    };
    // A chooser given a folder that does not exist opens in the current folder instead.
    for (const QString& folder :
         {lastFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()})
        if (isFolder(folder)) return QDir(folder).filePath(name + QStringLiteral(".pdf"));
    return QDir(QDir::rootPath()).filePath(name + QStringLiteral(".pdf"));
}

void showPrintPreview(const PreparedReport& report, QWidget* parent, core::MessageService& messages, ui::Env* env)
{
    QString failure;
    {
        ReportPreview preview(report, parent, messages, env);
        preview.prepare();
        // Maximised; the geometry also covers desktops without a window manager.
        if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            preview.setGeometry(screen->availableGeometry());
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
        failure = preview.failure();
    }
    if (!failure.isEmpty()) messages.errorNotice(failure);
}

}  // namespace reports
