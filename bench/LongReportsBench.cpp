// The long reports on the generated book, as the user waits for them: the report window's
// Preview with the user's choices set (its fill and the reading of every row of the report, the
// launch, the preview), timed to the first page drawn and, through the preview's PDF button, to
// the whole PDF; beside the bare SQL of the same fill with every row of the report read, in the
// same run (BenchTable.h). Another user's store (a receipt saved through a connection of its
// own, as a second program copy saves it) is timed while the preview of "All Transaction" is
// open, beside its quiet time; another user's opening of the company file and list of the busy
// day's memos (a thread of its own) while "All Transaction" fills, beside their quiet times;
// another user's Save begun with that fill (its time beside the fill's own) and a third user's
// lists of the busy day's memos while that Save waits; and
// two long reports filled at once by two program copies (this one and a child process), each
// one's first page beside its time alone. The memory of each report is measured in a process of
// its own (peak memory is per process): before the Preview, its peak while the preview is open
// and its level once the preview is closed, and the peak of the whole PDF.
//
//   build/bench/bench_long_reports [--size=small|full] [--no-memory] [--memory-rows=<regex>]
//                                  [Google Benchmark options]
//
// The windows' deliberate delay between Preview and the launch (their one-shot timer, 0.5-3 s)
// is not waited for: the launch runs at once after the fill.
#include "BenchTable.h"
#include "LargeBook.h"
#include "ReportTwins.h"

#include "core/AppState.h"
#include "core/DateText.h"
#include "core/Edition.h"
#include "core/Error.h"
#include "core/MessageService.h"
#include "core/Settings.h"
#include "db/Connection.h"
#include "reports/ReportFrame.h"
#include "reports/Windows.h"
#include "reports/engine/ReportPreview.h"
#include "shell/CompanyOpener.h"
#include "shell/Login.h"
#include "trade/MemoStore.h"
#include "ui/PickList.h"
#include "ui/WindowFactory.h"
#include "ui/WorkProgress.h"
#include "vouchers/VoucherKinds.h"
#include "vouchers/VoucherStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace bench::LargeBookCodes;
using reports::ReportFrame;

// The program as a user runs it: a data folder with the report definitions, the book opened by
// Open File and logged into with the book's log-in, the report windows registered.
struct Program {
    explicit Program(const QString& bookPath)
    {
        core::Settings settings;
        settings.DataDir = dataDir.path();
        state = std::make_unique<core::AppState>(settings, messages);
        core::applyEdition(*state, QStringLiteral("KorvanaPrime"));
        const QDir dt(dataDir.filePath(QStringLiteral("dt")));
        dt.mkpath(QStringLiteral("."));
        for (const QString& name : QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.rpt")}))
            QFile::copy(QStringLiteral(":/reports/") + name, dt.filePath(name));
        shell::CompanyOpener::open(*state, bookPath);
        const auto user = shell::findUser(state->db(), QString::fromLatin1(LoginUser));
        if (!user || !shell::passwordMatches(*user, QString::fromLatin1(LoginPassword)))
            throw core::Error(QStringLiteral("The book's log-in does not open it (a book made before it had one?)"));
        shell::logIn(*state, *user);
        env = std::make_unique<ui::Env>(*state);
        reports::registerWindows(*env);
    }

    QTemporaryDir dataDir;
    core::ScriptedMessageService messages;
    std::unique_ptr<core::AppState> state;
    std::unique_ptr<ui::Env> env;
};

Program*& program()
{
    static Program* p = nullptr;
    return p;
}

// One long report: its window, the choices the user makes in it, and the bare twin of its fill
// with the report's rows read as `rows` says (ReportTwins.h).
struct LongReport {
    const char* row;
    const char* window;
    std::function<void(ReportFrame&)> choose;
    std::function<bench::BareWork(db::Connection&, const QString& user, int rows)> twin;
    int iterations;
};

void allTransaction(ReportFrame& w) { w.optAll->setChecked(true); }

// "All Transaction" with the opening balance, the account picked in the window's list (or its
// code typed, where the list holds other accounts and takes a typed one).
std::function<void(ReportFrame&)> allOf(const char* code)
{
    return [code](ReportFrame& w) {
        w.optAll->setChecked(true);
        if (w.optWOB) w.optWOB->setChecked(true);
        if (ui::selectCode(w.cboAccCodeFirst, QString::fromLatin1(code))) return;
        if (!w.cboAccCodeFirst->isEditable())
            throw core::Error(QStringLiteral("The window does not list %1").arg(QLatin1String(code)));
        w.cboAccCodeFirst->setEditText(QString::fromLatin1(code));
    };
}

reports::ReportPeriod everything()
{
    reports::ReportPeriod p;
    p.all = true;
    return p;
}

const QDate FirstDay(2017, 1, 1);

const std::vector<LongReport>& longReports()
{
    static const std::vector<LongReport> list{
        {"AllTransaction", "r11frmdailyTransaction", allTransaction,
         [](db::Connection& db, const QString& user, int rows) {
             return bench::twins::transactions(db, everything(), user, rows);
         },
         1},
        {"LedgerBusyAccount", "r21frmLedger", allOf(BusyAccount),
         [](db::Connection& db, const QString& user, int rows) {
             return bench::twins::ledger(db, QString::fromLatin1(BusyAccount), everything(), user, rows);
         },
         1},
        {"CashStatementBusyAccount", "r12frmCashBankState", allOf(BusyAccount),
         [](db::Connection& db, const QString& user, int rows) {
             return bench::twins::cashStatement(db, QString::fromLatin1(BusyAccount), everything(), user, rows);
         },
         1},
        {"LedgerDetailsBusyCustomer", "r22frmLedgerDet", allOf(BusyCustomer),
         [](db::Connection& db, const QString& user, int rows) {
             return bench::twins::ledgerDetails(db, QString::fromLatin1(BusyCustomer), everything(), user, rows);
         },
         1},
        {"TopSheetTenYears", "r23frmTopSHEET",
         [](ReportFrame& w) {
             w.fromDate->setDate(FirstDay);
             w.ToDate->setDate(lastDate());
         },
         [](db::Connection& db, const QString& user, int rows) {
             return bench::twins::topSheet(db, FirstDay, lastDate(), user, rows);
         },
         3},
        {"TrialBalanceTenYears", "r31frmTrialBal",
         [](ReportFrame& w) {
             w.fromDate->setDate(FirstDay);
             w.ToDate->setDate(lastDate());
         },
         [](db::Connection& db, const QString& user, int) {
             return bench::twins::trialBalance(
                 db, {core::DateText::toStored(FirstDay), core::DateText::toStored(lastDate()), false}, user);
         },
         3},
        {"StockReport", "r02frmStock", [](ReportFrame& w) { w.fromDate->setDate(lastDate()); },
         [](db::Connection& db, const QString& user, int) {
             return bench::twins::stockReport(db, core::DateText::toStored(lastDate()), user);
         },
         3},
    };
    return list;
}

// The report's window, shown, with the user's choices made.
std::unique_ptr<ReportFrame> openWindow(const LongReport& report)
{
    QDialog* made = program()->env->windows().create(QString::fromLatin1(report.window), *program()->env, nullptr);
    std::unique_ptr<ReportFrame> w(qobject_cast<ReportFrame*>(made));
    if (!w) {
        delete made;
        throw core::Error(QStringLiteral("%1 is no report window").arg(QLatin1String(report.window)));
    }
    // Counting instructions, the fill's progress never shows: its clock-driven ticks (the window
    // shown and redrawn, events taken) would count differently in every run.
    if (bench::countingInstructions()) w->setProgressDelay(std::numeric_limits<int>::max());
    w->show();
    QApplication::processEvents();
    report.choose(*w);
    return w;
}

// Preview as the user presses it, the launch at once (without the window's delay). Raises
// core::Error with the notice the program showed when the fill or the launch failed.
void preview(ReportFrame& w)
{
    const qsizetype shown = program()->messages.shown().size();
    w.preview();
    if (w.armed()) w.launcher->tick();
    if (program()->messages.shown().size() > shown) throw core::Error(program()->messages.shown().last().text);
}

// Waits, in whatever event loop runs, for the preview to show (a window of its own beside the
// report window, no progress dialog); then draws it as the screen would (the first page in view)
// and closes it, as the user's close box does. With `lastPage` it goes to the last page first
// (End) and draws that too.
class PreviewCloser : public QObject {
public:
    PreviewCloser(const QWidget& reportWindow, bool lastPage) : window_(reportWindow), lastPage_(lastPage)
    {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top == &window_ || !top->isVisible() || top->inherits("QProgressDialog") ||
                    (top->windowType() != Qt::Window && top->windowType() != Qt::Dialog))
                    continue;
                timer_.stop();
                benchmark::DoNotOptimize(top->grab());
                if (lastPage_) {
                    QWidget* keys = top->focusWidget() ? top->focusWidget() : top;
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
                    QApplication::sendEvent(keys, &press);
                    QApplication::sendEvent(keys, &release);
                    QApplication::processEvents();
                    benchmark::DoNotOptimize(top->grab());
                }
                top->close();
                closed_ = true;
                return;
            }
        });
    }
    // Fill, launch and the preview up to its first page drawn (and closed).
    void previewAndClose(ReportFrame& w)
    {
        closed_ = false;
        timer_.start();
        preview(w);
        // A preview that is no modal dialog returns at once: wait for it to show.
        QDeadlineTimer patience(std::chrono::minutes(30));
        while (!closed_ && !patience.hasExpired()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        timer_.stop();
        if (!closed_) throw core::Error(QStringLiteral("No preview opened"));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    const QWidget& window_;
    bool lastPage_;
    QTimer timer_;
    bool closed_ = false;
};

void FirstPage(benchmark::State& state, const LongReport* report)
{
    try {
        auto w = openWindow(*report);
        PreviewCloser closer(*w, false);
        // The processor time of the whole program (every thread) beside the clock's: the clock
        // of a shared machine swings with the load, the processor time much less.
        const auto cpu = [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
            return std::pair{ms(u.ru_utime), ms(u.ru_stime)};
        };
        const auto before = cpu();
        bench::timeIterations(state, [&] { closer.previewAndClose(*w); });
        const auto after = cpu();
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["user_ms"] = (after.first - before.first) / n;
        state.counters["sys_ms"] = (after.second - before.second) / n;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The pages of a PDF file the report engine wrote: its page objects counted.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = f.readAll();
    int pages = 0;
    for (qsizetype at = all.indexOf("/Type /Page"); at >= 0; at = all.indexOf("/Type /Page", at + 1))
        if (all.mid(at + 11, 1) != "s") ++pages;
    return pages;
}

// The preview's PDF button with the file's name given: the preview made ready (its first page
// laid out) and the whole report written to the file, with its progress window, as the preview
// does it. Counts the progress windows shown.
void presentAsPdf(ReportFrame& w, const QString& path, int* progressShown)
{
    program()->env->onShow = [progressShown](const QString& name, QDialog*) {
        if (progressShown && name == QLatin1String(ui::WorkProgress::WindowName)) ++*progressShown;
    };
    w.CrystalReport1.setPresenter([&w, path](const reports::PreparedReport& r) {
        reports::ReportPreview shown(r, &w, program()->messages, program()->env.get());
        shown.prepare();
        shown.savePdf(path);
    });
}

// The fill and the whole report written to a PDF file through the preview's PDF button.
void WholePdf(benchmark::State& state, const LongReport* report)
{
    try {
        auto w = openWindow(*report);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        int progressShown = 0;
        presentAsPdf(*w, path, &progressShown);
        bench::timeIterations(
            state, [&] { QFile::remove(path); }, [&] { preview(*w); });
        program()->env->onShow = {};
        state.counters["pdf_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
        state.counters["pages"] = pdfPages(path);
        state.counters["progress"] = progressShown;
    } catch (const std::exception& e) {
        program()->env->onShow = {};
        state.SkipWithError(e.what());
    }
}

void twinRow(benchmark::State& state, const LongReport* report, int rows)
{
    try {
        bench::BareWork work = report->twin(program()->state->db(), program()->state->CurrentUser, rows);
        bench::timeIterations(state, [&] { work.run(); });
        state.counters["rows"] = static_cast<double>(work.rowsRead());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The fill's bare SQL and every row of the report read in its transaction, as the window reads
// them before its preview shows anything: the twin of the first page and of the whole PDF.
void FirstPageBareSql(benchmark::State& state, const LongReport* report) { twinRow(state, report, bench::twins::EveryRowInFill); }
void WholePdfBareSql(benchmark::State& state, const LongReport* report) { twinRow(state, report, bench::twins::EveryRowInFill); }

// --- another user's save while a long preview is open ---------------------------------------------

// The receipt another user saves on the busy day.
vouchers::VoucherEntry receipt()
{
    vouchers::VoucherEntry e;
    e.date = busyDate();
    e.debitCode = QString::fromLatin1(BusyAccount);
    e.creditCode = QString::fromLatin1(BusyCustomer);
    e.projectCode = QString::fromLatin1(Project);
    e.amountText = QStringLiteral("125.50");
    return e;
}

// Removes the receipts other users saved on the busy day (its 900 stay).
void removeOtherUsersReceipts(db::Connection& c)
{
    const QString day = QStringLiteral("R") + QLatin1String(BusyDay);
    c.exec(QStringLiteral("DELETE FROM JournalMisc WHERE VoucherNo BETWEEN :lo AND :hi"),
           {{QStringLiteral(":lo"), day + QStringLiteral("901")}, {QStringLiteral(":hi"), day + QStringLiteral("999")}});
}

// Another user of the file, with a connection of its own (as a second program copy has): receipts
// stored on the busy day through the program's voucher store, each one write transaction with its
// commit; removed again when it goes.
class OtherUsersReceipts {
public:
    OtherUsersReceipts()
        : db_(db::Connection::open(program()->state->CompanyDbPath, program()->state->settings().CompanyDbPassword)),
          store_(*db_, QStringLiteral("CLERK"), false)
    {}
    ~OtherUsersReceipts() { removeOtherUsersReceipts(*db_); }
    void store() { benchmark::DoNotOptimize(store_.store(*vouchers::kindByClass(QStringLiteral("D01frmRecVouR")), receipt())); }

private:
    std::shared_ptr<db::Connection> db_;
    vouchers::VoucherStore store_;
};

// The other user's stores with nobody else at work.
void OtherUsersStoreQuiet(benchmark::State& state)
{
    try {
        OtherUsersReceipts other;
        bench::timeIterations(state, [&] { other.store(); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The same while the report's preview is open: Preview pressed in its window (fill, launch), the
// preview shown with its first page drawn, then the other user's stores, the preview's own events
// (its layout going on in the background) run between them.
void OtherUsersStoreWhilePreviewOpen(benchmark::State& state, const LongReport* report)
{
    try {
        OtherUsersReceipts other;
        auto w = openWindow(*report);
        bool timed = false;
        w->CrystalReport1.setPresenter([&](const reports::PreparedReport& r) {
            reports::ReportPreview shown(r, w.get(), program()->messages, program()->env.get());
            shown.prepare();
            shown.show();
            benchmark::DoNotOptimize(shown.grab());
            bench::timeIterations(
                state, [] { QApplication::processEvents(); }, [&] { other.store(); });
            timed = true;
        });
        preview(*w);
        if (!timed) throw core::Error(QStringLiteral("No preview opened"));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// --- another user's reads while a long report fills ----------------------------------------------

// The connection a report window fills its report on.
db::Connection& fillConnection() { return program()->state->db().reportReader(); }

// Another user's reads, as a second program copy makes them, in a thread of its own, one after the
// other until stopped: the company file's opening (db::Connection::open: its checks and the
// password hash), or the list of the busy day's sale memos on a connection opened before (one a
// twentieth of a second, as a user's clicks come); or one Save of a receipt on the busy day
// through the program's voucher store (Store). Each is timed with its start on `clock`.
class OtherUsersReads {
public:
    enum class Read { Open, List, Store };
    struct Sample {
        qint64 startNs, endNs;
    };

    OtherUsersReads(Read read, const QElapsedTimer& clock) : read_(read), clock_(clock)
    {
        thread_ = std::thread([this] { loop(); });
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [this] { return ready_; });
        if (failure_.isEmpty()) return;
        lock.unlock();
        thread_.join();
        throw core::Error(failure_);
    }
    ~OtherUsersReads() { stop(); }

    // Starts the reads (the thread has opened what it needs).
    void go()
    {
        std::lock_guard<std::mutex> lock(m_);
        going_ = true;
        changed_.notify_all();
    }
    // Waits until `count` reads have been timed.
    void await(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_);
        changed_.wait(lock, [&] { return samples_.size() >= count || !failure_.isEmpty(); });
    }
    // Stops after the read under way; every read timed, and a failure's text.
    std::vector<Sample> stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        if (!failure_.isEmpty()) throw core::Error(failure_);
        return samples_;
    }

private:
    void loop()
    {
        const QString path = program()->state->CompanyDbPath;
        const QString password = program()->state->settings().CompanyDbPassword;
        try {
            std::shared_ptr<db::Connection> open = db::Connection::open(path, password);
            const trade::MemoStore memos(*open, trade::MemoKind::sale(), QStringLiteral("QWTELS"), true);
            vouchers::VoucherStore receipts(*open, QStringLiteral("CLERK"), false);
            {
                std::unique_lock<std::mutex> lock(m_);
                ready_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return going_ || stopping_; });
            }
            while (true) {
                {
                    std::unique_lock<std::mutex> lock(m_);
                    if (read_ == Read::List) changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
                    // One Save, then nothing more.
                    if (read_ == Read::Store && !samples_.empty()) changed_.wait(lock, [this] { return stopping_; });
                    if (stopping_) return;
                }
                const qint64 start = clock_.nsecsElapsed();
                if (read_ == Read::Open) benchmark::DoNotOptimize(db::Connection::open(path, password));
                else if (read_ == Read::List) benchmark::DoNotOptimize(memos.dayList(busyDate()));
                else benchmark::DoNotOptimize(receipts.store(*vouchers::kindByClass(QStringLiteral("D01frmRecVouR")), receipt()));
                const Sample sample{start, clock_.nsecsElapsed()};
                std::lock_guard<std::mutex> lock(m_);
                samples_.push_back(sample);
                changed_.notify_all();
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(m_);
            failure_ = QString::fromUtf8(e.what());
            ready_ = true;
            changed_.notify_all();
        }
    }

    Read read_;
    const QElapsedTimer& clock_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable changed_;
    bool ready_ = false, going_ = false, stopping_ = false;
    std::vector<Sample> samples_;
    QString failure_;
};

std::vector<double> durationsMs(const std::vector<OtherUsersReads::Sample>& samples, qint64 from = 0,
                                qint64 to = std::numeric_limits<qint64>::max())
{
    std::vector<double> out;
    for (const auto& s : samples)
        if (s.startNs >= from && s.startNs < to) out.push_back(static_cast<double>(s.endNs - s.startNs) / 1e6);
    return out;
}

// The other user's reads with nobody else at work: twenty of them.
void OtherUsersReadQuiet(benchmark::State& state, OtherUsersReads::Read read)
{
    try {
        QElapsedTimer clock;
        clock.start();
        std::vector<double> times;
        for (auto _ : state) {
            OtherUsersReads other(read, clock);
            other.go();
            other.await(20);
            times = durationsMs(other.stop());
        }
        bench::setTimes(state, times);
        state.counters["reads"] = static_cast<double>(times.size());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The same while the report fills: its window's Preview pressed, the reads started at the fill's
// first statement; the reads that began before the report's rows were all read (its launch) count,
// however long they waited.
void OtherUsersReadWhileFilling(benchmark::State& state, OtherUsersReads::Read read, const LongReport* report)
{
    try {
        auto w = openWindow(*report);
        QElapsedTimer clock;
        clock.start();
        std::vector<double> times;
        double fillMs = 0;
        for (auto _ : state) {
            OtherUsersReads other(read, clock);
            qint64 fillStart = -1, fillEnd = -1;
            fillConnection().setStatementObserver([&](const QString&, const db::Binds&) {
                if (fillStart >= 0) return;
                fillStart = clock.nsecsElapsed();
                other.go();
            });
            w->CrystalReport1.setRunner([&](reports::ReportControl&) { fillEnd = clock.nsecsElapsed(); });
            preview(*w);
            fillConnection().setStatementObserver({});
            w->CrystalReport1.setRunner({});
            if (fillStart < 0 || fillEnd < 0) throw core::Error(QStringLiteral("The report did not fill"));
            times = durationsMs(other.stop(), fillStart, fillEnd);
            fillMs = static_cast<double>(fillEnd - fillStart) / 1e6;
        }
        bench::setTimes(state, times);
        state.counters["reads"] = static_cast<double>(times.size());
        state.counters["fill_ms"] = fillMs;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// --- another user's Save started with the longest fill ------------------------------------------------

double medianOf(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Another user's Save begun with the fill of a long report (its window's Preview; the Save, by a
// second program copy in a thread of its own, begins once the fill's read transaction holds the
// file): the Save's time from its start to its commit (what it waits for, and its own work) beside
// the fill's own time (its read transaction, from its begin to its end: the company file held,
// `fill_ms`) and the whole Preview to the launch (the fill and the reading of every row of the
// report, `preview_ms`). With `list`: a third user's lists of the busy day's sale memos (one a
// twentieth of a second) that begin while that Save waits, each timed (`save_ms`: the Save's own
// time in the same run).
void SaveDuringFill(benchmark::State& state, const LongReport* report, bool list)
{
    try {
        auto w = openWindow(*report);
        QElapsedTimer clock;
        clock.start();
        std::vector<double> times, fills, previews, saves;
        for (auto _ : state) {
            OtherUsersReads save(OtherUsersReads::Read::Store, clock);
            std::unique_ptr<OtherUsersReads> lists;
            if (list) lists = std::make_unique<OtherUsersReads>(OtherUsersReads::Read::List, clock);
            qint64 begun = -1, kept = -1, launched = -1;
            bool going = false;
            fillConnection().setStatementObserver([&](const QString& sql, const db::Binds&) {
                if (begun < 0 && sql.startsWith(QStringLiteral("BEGIN"))) {
                    begun = clock.nsecsElapsed();
                    return;
                }
                // The statement after the one that takes the read lock: the file is held.
                if (begun >= 0 && !going && !sql.startsWith(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master"))) {
                    going = true;
                    save.go();
                    if (lists) lists->go();
                }
                // Its end lets go of the file (kept, or rolled back as an engine before kept it).
                if (kept < 0 && (sql == QStringLiteral("COMMIT") || sql == QStringLiteral("ROLLBACK")))
                    kept = clock.nsecsElapsed();
            });
            w->CrystalReport1.setRunner([&](reports::ReportControl&) { launched = clock.nsecsElapsed(); });
            preview(*w);
            fillConnection().setStatementObserver({});
            w->CrystalReport1.setRunner({});
            const std::vector<OtherUsersReads::Sample> saved = save.stop();
            const std::vector<OtherUsersReads::Sample> listed = lists ? lists->stop() : std::vector<OtherUsersReads::Sample>{};
            removeOtherUsersReceipts(program()->state->db());
            if (!going || kept < 0 || launched < 0 || saved.size() != 1)
                throw core::Error(QStringLiteral("The report did not fill, or the other user did not save"));
            const OtherUsersReads::Sample& s = saved.front();
            const double saveMs = static_cast<double>(s.endNs - s.startNs) / 1e6;
            if (list) {
                const std::vector<double> during = durationsMs(listed, s.startNs, s.endNs);
                times.insert(times.end(), during.begin(), during.end());
            } else {
                times.push_back(saveMs);
            }
            saves.push_back(saveMs);
            fills.push_back(static_cast<double>(kept - begun) / 1e6);
            previews.push_back(static_cast<double>(launched - begun) / 1e6);
        }
        bench::setTimes(state, times);
        state.counters["fill_ms"] = medianOf(fills);
        state.counters["preview_ms"] = medianOf(previews);
        if (list) {
            state.counters["save_ms"] = medianOf(saves);
            state.counters["lists"] = static_cast<double>(times.size());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// --- two long reports at once -----------------------------------------------------------------------

// In a child: one report's window opened; "ready" printed; at a line on the standard input its
// Preview up to the first page drawn, its time printed ("first-page <ms>").
int firstPageOnCue(const QString& row)
{
    const LongReport* report = nullptr;
    for (const LongReport& r : longReports())
        if (QLatin1String(r.row) == row) report = &r;
    if (!report) return 2;
    auto w = openWindow(*report);
    PreviewCloser closer(*w, false);
    std::printf("ready\n");
    std::fflush(stdout);
    char cue[16];
    if (!std::fgets(cue, sizeof cue, stdin)) return 3;
    QElapsedTimer timer;
    timer.start();
    closer.previewAndClose(*w);
    std::printf("first-page %.1f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    return 0;
}

// Two program copies on the file at once: this one previews `mine`, and once its fill has begun a
// child process previews `theirs`; the first page of `mine`, or of `theirs` with `timeTheirs`.
void TwoAtOnce(benchmark::State& state, const LongReport* mine, const LongReport* theirs, bool timeTheirs)
{
    try {
        auto w = openWindow(*mine);
        PreviewCloser closer(*w, false);
        std::vector<double> times;
        for (auto _ : state) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QApplication::applicationFilePath(), {QStringLiteral("--book=") + program()->state->CompanyDbPath,
                                                              QStringLiteral("--first-page-of=") + QLatin1String(theirs->row)});
            QByteArray said;
            while (!said.contains("ready\n") && child.waitForReadyRead(5 * 60 * 1000)) said += child.readAllStandardOutput();
            if (!said.contains("ready\n")) throw core::Error(QStringLiteral("The other program copy did not start"));
            bool cued = false;
            fillConnection().setStatementObserver([&](const QString&, const db::Binds&) {
                if (cued) return;
                cued = true;
                child.write("go\n");
                child.waitForBytesWritten();
            });
            QElapsedTimer timer;
            timer.start();
            closer.previewAndClose(*w);
            const double myMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            fillConnection().setStatementObserver({});
            if (!cued) throw core::Error(QStringLiteral("The report did not fill"));
            // (A child already ended is not waited for: waitForFinished says false then.)
            if (child.state() != QProcess::NotRunning) child.waitForFinished(30 * 60 * 1000);
            if (child.state() != QProcess::NotRunning || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                throw core::Error(QStringLiteral("The other program copy failed (%1, exit code %2)")
                                      .arg(child.errorString())
                                      .arg(child.exitCode()));
            said += child.readAllStandardOutput();
            const qsizetype at = said.indexOf("first-page ");
            if (at < 0) throw core::Error(QStringLiteral("The other program copy drew no page"));
            const double theirMs = said.mid(at + 11).trimmed().split('\n').value(0).toDouble();
            times.push_back(timeTheirs ? theirMs : myMs);
        }
        bench::setTimes(state, times);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

const LongReport* longReport(const char* row)
{
    for (const LongReport& r : longReports())
        if (qstrcmp(r.row, row) == 0) return &r;
    return nullptr;
}

void registerRows()
{
    for (const LongReport& r : longReports()) {
        const std::string row = r.row;
        for (const auto& [name, fn] : std::vector<std::pair<std::string, void (*)(benchmark::State&, const LongReport*)>>{
                 {"FirstPage/", FirstPage},
                 {"FirstPageBareSql/", FirstPageBareSql},
                 {"WholePdf/", WholePdf},
                 {"WholePdfBareSql/", WholePdfBareSql}})
            benchmark::RegisterBenchmark((name + row).c_str(), fn, &r)->Unit(benchmark::kMillisecond)->Iterations(r.iterations);
    }
    benchmark::RegisterBenchmark("OtherUsersStore/Quiet", OtherUsersStoreQuiet)->Unit(benchmark::kMillisecond)->Iterations(30);
    benchmark::RegisterBenchmark("OtherUsersStore/AllTransactionPreviewOpen", OtherUsersStoreWhilePreviewOpen,
                                 &longReports().front())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    using Read = OtherUsersReads::Read;
    for (const auto& [name, read] : {std::pair{"OtherUsersOpen", Read::Open}, std::pair{"OtherUsersList", Read::List}}) {
        const std::string n = name;
        benchmark::RegisterBenchmark((n + "/Quiet").c_str(), OtherUsersReadQuiet, read)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark((n + "/AllTransactionFilling").c_str(), OtherUsersReadWhileFilling, read,
                                     &longReports().front())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("SaveDuringFill/AllTransaction", SaveDuringFill, &longReports().front(), false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("OtherUsersListWhileSaveWaits/AllTransaction", SaveDuringFill, &longReports().front(), true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const LongReport* all = longReport("AllTransaction");
    const LongReport* ledger = longReport("LedgerBusyAccount");
    benchmark::RegisterBenchmark("TwoAtOnce/AllTransaction", TwoAtOnce, all, ledger, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("TwoAtOnce/LedgerBusyAccount", TwoAtOnce, all, ledger, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
}

// --- memory, one process per report --------------------------------------------------------------

// In the child: the memory of one report's preview (or whole PDF), printed as one line.
int measureOne(const QString& row, bool pdf)
{
    const LongReport* report = nullptr;
    for (const LongReport& r : longReports())
        if (QLatin1String(r.row) == row) report = &r;
    if (!report) {
        std::fprintf(stderr, "No report row %s\n", qPrintable(row));
        return 2;
    }
    auto w = openWindow(*report);
    QApplication::processEvents();
    const double before = bench::residentMegabytes();
    // The peak of the report alone, not of opening the book (the password check's hash takes
    // 64 MB for a moment).
    bench::resetPeakResident();
    QTemporaryDir dir;
    if (pdf) {
        presentAsPdf(*w, dir.filePath(QStringLiteral("report.pdf")), nullptr);
        preview(*w);
    } else {
        // The first page, then the last, as a user looks at a long report.
        PreviewCloser(*w, true).previewAndClose(*w);
    }
    // What the closed preview leaves: its deferred deletions done, the window still open.
    QApplication::processEvents();
    const double after = bench::residentMegabytes();
    const double peak = bench::peakResidentMegabytes();
    // The same with the free memory of the allocator handed back to the system: what is still
    // held, against what the allocator keeps for reuse.
    malloc_trim(0);
    const double trimmed = bench::residentMegabytes();
    const QString pages = pdf ? QStringLiteral(" pages=%1").arg(pdfPages(dir.filePath(QStringLiteral("report.pdf")))) : QString();
    std::printf("memory %s %s before=%.1f peak=%.1f after=%.1f trimmed=%.1f%s\n", qPrintable(row), pdf ? "pdf" : "preview",
                before, peak, after, trimmed, qPrintable(pages));
    return 0;
}

// In the parent: each report's memory measured in a child process, added under the table.
void measureMemory(bench::TableReporter& table, const QString& bookPath, const QRegularExpression& rows)
{
    for (const LongReport& r : longReports()) {
        if (!rows.match(QLatin1String(r.row)).hasMatch()) continue;
        QStringList figures;
        for (const char* what : {"preview", "pdf"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QApplication::applicationFilePath(),
                        {QStringLiteral("--book=") + bookPath, QStringLiteral("--memory-of=") + QLatin1String(r.row),
                         QStringLiteral("--measure=") + QLatin1String(what)});
            // A report may take minutes (the whole PDF of a million rows).
            if (!child.waitForFinished(60 * 60 * 1000) || child.exitCode() != 0) {
                figures << QStringLiteral("%1: failed").arg(QLatin1String(what));
                continue;
            }
            const QString out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
            figures << out.section(u' ', 2);
        }
        const bench::TableNote note{QStringLiteral("memory (MB) %1").arg(QLatin1String(r.row)),
                                    figures.join(QStringLiteral("; "))};
        // At once too: a run that only measures memory (no benchmark matched) prints no table.
        std::printf("%s: %s\n", qPrintable(note.what), qPrintable(note.value));
        std::fflush(stdout);
        table.addNote(note);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    const QString size = bench::takeOption(argc, argv, "size", QStringLiteral("full"));
    const QString givenBook = bench::takeOption(argc, argv, "book");
    const QString memoryOf = bench::takeOption(argc, argv, "memory-of");
    const QString firstPageOf = bench::takeOption(argc, argv, "first-page-of");
    const QString measure = bench::takeOption(argc, argv, "measure", QStringLiteral("preview"));
    const bool noMemory = !bench::takeOption(argc, argv, "no-memory").isEmpty();
    const QRegularExpression memoryRows(bench::takeOption(argc, argv, "memory-rows", QStringLiteral(".*")));
    QApplication application(argc, argv);

    // A child measuring one report's memory, or previewing one report beside the parent's, works
    // on the parent's copy of the book.
    if (!memoryOf.isEmpty() || !firstPageOf.isEmpty()) {
        try {
            Program p(givenBook);
            program() = &p;
            if (!firstPageOf.isEmpty()) return firstPageOnCue(firstPageOf);
            return measureOne(memoryOf, measure == QLatin1String("pdf"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("korvana-bench-XXXXXX")));
    const QString path = work.filePath(QStringLiteral("work.kpr"));
    std::unique_ptr<Program> p;
    try {
        const QString cached = bench::largeBookPath(bench::LargeBookSize::named(size));
        if (!work.isValid() || !bench::copyToDisk(cached, path))
            throw core::Error(QStringLiteral("Could not copy the book to %1").arg(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        p = std::make_unique<Program>(path);
        program() = p.get();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not open the book: %s\n", e.what());
        return 1;
    }
    registerRows();
    bench::TableReporter table;
    // First, while this process has run no report: the children work on the same copy.
    if (!noMemory) measureMemory(table, path, memoryRows);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    program() = nullptr;
    return 0;
}
