/*
 * Builds the data-transfer window and runs its copies. The constructor makes one button per
 * command in a two-column grid, each wired to runCommand with its number, and then opens the
 * source. openSource opens the source through TransferSource against the open company; on any
 * failure it disables every command button and reports why. runCommand copies one command with
 * TableCopy, showing progress through WorkProgress, and disables its button after a copy that
 * completes. The source is released on Exit and in the destructor.
 */
#include "transfer/FromToWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "db/Connection.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"
#include "ui/WorkProgress.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace transfer {

b08FromTo::b08FromTo(ui::Env& env, QWidget* parent) : ui::Form(env, parent)
{
    setObjectName(QStringLiteral("b08FromTo"));
    setWindowTitle(QStringLiteral("From - To"));

    Label26 = chrome_.band();
    Label23 = chrome_.title("Label23", QStringLiteral("From - To"), 6);
    Label1 = ui::named<QLabel>(this, "Label1", QStringLiteral("REPORT"));
    lblComName = chrome_.companyLabel("lblComName");
    Shape1 = ui::makeShape(this, "Shape1");
    Shape2 = ui::makeShape(this, "Shape2");
    Shape3 = ui::makeShape(this, "Shape3");
    chrome_.outline({Shape1, Shape2, Shape3});
    Frame1 = ui::named<QFrame>(this, "Frame1");
    chrome_.fill({Frame1});

    auto* grid = new QGridLayout(Frame1);
    for (const Command& c : commands()) {
        const QByteArray name = "Command" + QByteArray::number(c.number);
        QPushButton* b = ui::named<QPushButton>(Frame1, name.constData(), QString::fromLatin1(c.caption));
        // Buttons are stored at number minus one, so command numbers start at 1; at() throws for a
        // number past the fourteen slots.
        commandButtons.at(static_cast<size_t>(c.number - 1)) = b;
        // Numbers fill two columns row by row: 1 goes to (0,0), 2 to (0,1), 3 to (1,0).
        grid->addWidget(b, (c.number - 1) / 2, (c.number - 1) % 2);
        // The number is copied, so each lambda holds its own value rather than the loop's
        // reference.
        const int number = c.number;
        connect(b, &QPushButton::clicked, this, [this, number] { runCommand(number); });
    }
    BtnQuit = ui::named<QPushButton>(this, "BtnQuit", QStringLiteral("E&xit"));
    connect(BtnQuit, &QPushButton::clicked, this, [this] { exitForm(); });
    keys().exits(nullptr, BtnQuit);

    auto* head = new QHBoxLayout;
    head->addWidget(Label23, 1);
    head->addWidget(Label1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblComName, 1);
    foot->addWidget(BtnQuit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label26);
    layout->addLayout(head);
    layout->addWidget(Shape1);
    layout->addWidget(Frame1);
    layout->addWidget(Shape2);
    layout->addLayout(foot);
    layout->addWidget(Shape3);

    // Load: the theme, the company's name, the source.
    chrome_.apply(*this);
    // The buttons already exist here, so a failed open can disable them.
    openSource();
    BtnQuit->setFocus(Qt::OtherFocusReason);
}

b08FromTo::~b08FromTo() { closeSource(); }

void b08FromTo::openSource()
{
    // Any source held from before is dropped first.
    closeSource();
    try {
        // The source is checked against the open company's tables.
        if (!state().hasCompany()) throw core::Error(QStringLiteral("no company file is open."));
        source_ =
            TransferSource::open(state().TransferSourcePath, state().settings().resolvedTransferSourcePassword(), state().db());
        // The source file stays as it was; the copy read from it holds its names repaired.
        if (!source_.db->upgradeNotice().isEmpty())
            messages().notify(QStringLiteral("The source file %1 is read as this version reads it. %2")
                                  .arg(QDir::toNativeSeparators(state().TransferSourcePath), source_.db->upgradeNotice()),
                              core::Style::Notice);
    } catch (const std::exception& e) {
        // With every button disabled, no copy can start.
        for (QPushButton* b : commandButtons) b->setEnabled(false);
        messages().errorNotice(QStringLiteral("The source file %1 cannot be used: %2")
                                   .arg(QDir::toNativeSeparators(state().TransferSourcePath), QString::fromUtf8(e.what())));
    }
}

// Assigning an empty TransferSource releases its connection, so sourceDb() is empty afterwards.
void b08FromTo::closeSource() { source_ = {}; }

void b08FromTo::exitForm()
{
    closeSource();
    closeForm();
}

namespace {

QString stepText(const Command& c, const CopyStep& s)
{
    QLocale counts = QLocale::c();
    // QLocale::c() omits group separators by default; the default options turn them back on.
    counts.setNumberOptions(QLocale::DefaultNumberOptions);  // "1,000,000"
    const QString caption = QString::fromLatin1(c.caption);
    switch (s.stage) {
    case CopyStep::Checking: return QStringLiteral("%1: checking the source...").arg(caption);
    case CopyStep::Copying:
        return QStringLiteral("%1: %2 of %3 rows").arg(caption, counts.toString(s.done), counts.toString(s.total));
    case CopyStep::Indexing: return QStringLiteral("%1: rebuilding the indexes...").arg(caption);
    }
    // Reached only for a stage the switch does not list, which then shows just the caption.
    return caption;
}

}  // namespace

void b08FromTo::runCommand(int number)
{
    QPushButton* b = button(number);
    // copying_ blocks a second click while the modal progress window is running. A missing source
    // or a disabled button means nothing happens.
    if (copying_ || !source_.db || !b->isEnabled()) return;
    // The copy runs here, on the connection's own thread, in one transaction; a copy that runs
    // past the delay shows its progress in a modal window, which keeps the program painted and
    // lets the user cancel (everything rolled back).
    copying_ = true;
    const Command& c = command(number);
    ui::WorkProgress progress(env(), this, progressDelayMs_);
    bool cancelled = false;
    const bool copied = guarded([&] {
        TableCopy copy(*source_.db, state().db(), source_.order);
        // Rows counted while copying; the checks before and the indexes after show a moving bar.
        copy.setProgress([&](const CopyStep& s) {
            // The text is passed as a function, so it is built only when WorkProgress asks for it.
            return progress.step(s.stage, s.done, s.stage == CopyStep::Copying ? s.total : 0, [&] { return stepText(c, s); });
        });
        try {
            copy.run(c);
        } catch (const CopyCancelled&) {
            // A cancelled copy leaves its button enabled, so the table can be copied again.
            cancelled = true;
        }
    });
    // Reset whether or not the copy succeeded, so later commands can run.
    copying_ = false;
    // A failed copy also keeps its button enabled.
    if (copied && !cancelled) b->setEnabled(false);
}

}  // namespace transfer
