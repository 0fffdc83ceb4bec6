#include "ui/WindowFactory.h"

#include "core/AppState.h"
#include "db/Connection.h"
#include "ui/FileWait.h"
#include "ui/KeyboardReturn.h"
#include "ui/Theme.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace ui {

Env::Env(core::AppState& state) : state_(state)
{
    // The setting's seconds as milliseconds, counted wide: a number of seconds past what an int of
    // milliseconds holds waits as long as one can, never wraps round to no wait at all.
    const qint64 ceilingMs = qint64(state.settings().WriterWaitSeconds) * 1000;
    db::Connection::setWaitCeilingMs(int(std::min<qint64>(ceilingMs, std::numeric_limits<int>::max())));
    FileWait::install(this);
}

Env::~Env() { FileWait::forget(this); }

void WindowFactory::add(const QString& name, Maker maker) { makers_.insert(name, std::move(maker)); }

QStringList WindowFactory::names() const
{
    QStringList all = makers_.keys();
    all.sort();
    return all;
}

QDialog* WindowFactory::create(const QString& name, Env& env, QWidget* parent) const
{
    auto it = makers_.find(name);
    return it == makers_.end() ? nullptr : it.value()(env, parent);
}

core::MessageService& Env::messages() const { return state_.messages(); }

QDialog* Env::make(const QString& name, QWidget* parent, const QString& caption)
{
    if (!parent) parent = main_;
    QDialog* d = windows_.create(name, *this, parent);
    if (!d) {
        // A window whose turn has not come yet.
        d = new QDialog(parent);
        d->setObjectName(name);
        d->setWindowTitle(labelText(caption.isEmpty() ? name : caption));
        auto* layout = new QVBoxLayout(d);
        auto* text = new QLabel(QStringLiteral("%1\n\nThis window is not available yet.").arg(name), d);
        text->setObjectName(QStringLiteral("lblPlaceholder"));
        layout->addWidget(text);
        auto* close = new QPushButton(QStringLiteral("E&xit"), d);
        close->setObjectName(QStringLiteral("cmdExit"));
        close->setAutoDefault(false);
        QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
        layout->addWidget(close);
    }
    d->setAttribute(Qt::WA_DeleteOnClose);
    if (onShow) onShow(name, d);
    return d;
}

int Env::showModal(const QString& name, QWidget* parent, const QString& caption)
{
    QPointer<QDialog> d = make(name, parent, caption);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // When it has closed, the window under it (else the main window) has the keyboard again.
    const KeyboardReturn back(d->parentWidget(), main_);
    const int r = d->exec();
    delete d.data();
    return r;
}

QDialog* Env::showModeless(const QString& name, QWidget* parent, const QString& caption)
{
    QDialog* d = make(name, parent, caption);
    d->show();
    return d;
}

}  // namespace ui
