#include "ui/WorkProgress.h"

#include "ui/WindowFactory.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>
#include <climits>

namespace ui {
namespace {

// How often a showing progress window is drawn and its events taken.
constexpr qint64 RedrawMs = 40;

int barValue(qint64 v) { return static_cast<int>(std::clamp<qint64>(v, 0, INT_MAX)); }

}  // namespace

WorkProgress::WorkProgress(Env* env, QWidget* parent, int showAfterMs, const char* windowName)
    : env_(env), parent_(parent), windowName_(windowName), showAfterMs_(showAfterMs)
{
    started_.start();
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::step(int stage, qint64 done, qint64 total, const std::function<QString()>& text)
{
    if (cancelled_) return false;
    const bool newStage = stage != stage_;
    stage_ = stage;
    const bool due = dialog_ ? newStage || drawn_.elapsed() >= RedrawMs : started_.elapsed() >= showAfterMs_;
    if (!due) return true;
    const bool first = !dialog_;
    if (first) show();
    // The bar is driven directly: QProgressDialog::setValue would show, reset and take events
    // by rules of its own. A new stage starts a new bar.
    if (newStage) bar_->reset();
    bar_->setRange(0, barValue(total));
    bar_->setValue(barValue(std::min(done, total)));
    dialog_->setLabelText(text());
    if (first) {
        dialog_->show();
        if (env_ && env_->onShow) env_->onShow(QString::fromLatin1(windowName_), dialog_.get());
    }
    drawn_.start();
    QCoreApplication::processEvents();
    return !cancelled_;
}

void WorkProgress::show()
{
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName(QString::fromLatin1(windowName_));
    if (parent_) dialog_->setWindowTitle(parent_->window()->windowTitle());
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    bar_ = new QProgressBar(dialog_.get());
    dialog_->setBar(bar_);
    dialog_->setMinimumWidth(420);
    // Cancel, Esc and the close box all end in one of these.
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] { cancelled_ = true; });
    QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), [this] { cancelled_ = true; });
}

}  // namespace ui
