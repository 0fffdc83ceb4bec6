#pragma once
#include "Fixtures.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Tables.h"
#include "transfer/TableCopy.h"
#include "transfer/TransferSource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>

// Points the program's temporary folder (TMPDIR) at an empty folder of the test while it lives,
// so that what the program leaves there can be seen.
class TemporaryFolderHere {
public:
    explicit TemporaryFolderHere(const QString& parent)
        : folder_(QDir(parent).filePath(QStringLiteral("tmp"))), was_(qgetenv("TMPDIR")),
          had_(qEnvironmentVariableIsSet("TMPDIR"))
    {
        QDir().mkpath(folder_);
        qputenv("TMPDIR", QFile::encodeName(folder_));
    }
    ~TemporaryFolderHere()
    {
        if (had_) qputenv("TMPDIR", was_);
        else qunsetenv("TMPDIR");
    }
    TemporaryFolderHere(const TemporaryFolderHere&) = delete;
    TemporaryFolderHere& operator=(const TemporaryFolderHere&) = delete;

    QStringList entries() const { return QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

private:
    QString folder_;
    QByteArray was_;
    bool had_;
};

// An open target company and a source company file at dt/from/from.korvana of the data folder,
// both fresh from the template.
class TransferFixture : public ::testing::Test {
public:
    testing_support::AppFixture app;
    QString sourcePath;

    TransferFixture() { resetFiles(); }

    db::Connection& target() { return app.db(); }

    // A fresh target and a fresh source.
    void resetFiles()
    {
        app.state->CompanyDb.reset();
        app.companyPath = testing_support::makeCompanyFile(app.dir.path());
        app.state->CompanyDbPath = app.companyPath;
        app.state->CompanyDb = db::Connection::open(app.companyPath, app.state->settings().CompanyDbPassword);
        const QString folder = QDir(app.dir.path()).filePath(QStringLiteral("dt/from"));
        QDir().mkpath(folder);
        sourcePath = testing_support::makeCompanyFile(folder, QStringLiteral("from"), QStringLiteral(".korvana"));
        app.state->TransferSourcePath = sourcePath;
    }

    // Makes the source again as a program of an older schema version made it.
    void makeOlderSource(int version)
    {
        QFile::remove(sourcePath);
        auto c = db::Connection::openRaw(sourcePath);
        db::Schema::createCompany(*c, core::Settings().CompanyDbPassword, core::PasswordHash::Strength::Fast, version);
    }

    // Runs statements on the source through a writing connection of its own, closed after.
    void sourceExec(const QStringList& sql, const db::Binds& binds = {})
    {
        auto c = db::Connection::openRaw(sourcePath);
        for (const QString& s : sql) {
            db::Binds used;
            for (const auto& b : binds)
                if (s.contains(b.first)) used.append(b);
            c->exec(s, used);
        }
    }

    void targetExec(const QStringList& sql)
    {
        for (const QString& s : sql) target().exec(s);
    }

    transfer::TransferSource openSource()
    {
        return transfer::TransferSource::open(sourcePath, app.state->settings().resolvedTransferSourcePassword(), target());
    }

    // Makes a source table again from its own CREATE statement as `edit` changes it (its indexes
    // go with the old table), as a file made or altered by hand may hold it.
    void remakeSourceTable(const QString& table, const std::function<QString(QString)>& edit)
    {
        auto c = db::Connection::openRaw(sourcePath);
        const QString sql = c->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t"),
                                      {{QStringLiteral(":t"), table}})
                                .toString();
        ASSERT_FALSE(sql.isEmpty()) << table.toStdString();
        c->exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
        c->exec(edit(sql));
    }

    // `count` journal rows JV000001, JV000002, ... in the source.
    void sourceJournalRows(int count)
    {
        sourceExec({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO JournalMisc (TrnDate, TrnAccount, CtrlAccount, VoucherNo, Amount) "
                                   "SELECT '240101', '006-001', 'C-0001', 'JV' || substr('00000' || i, -6, 6), i FROM n")
                        .arg(count)});
    }

    QByteArray sourceBytes() const
    {
        QFile f(sourcePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void writeSourceBytes(const QByteArray& bytes)
    {
        QFile f(sourcePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Every row of a statement's result, columns joined by "|", rows by new lines.
    static QString rows(db::Connection& c, const char* sql)
    {
        db::Query q = c.query(QString::fromLatin1(sql));
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.columnCount(); ++i) cols << q.value(i).toString();
            out << cols.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }

    // The names of the target's indexes.
    QString indexes() { return rows(target(), "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"); }

    // The row count of each table the commands copy into.
    QString tableCounts()
    {
        QStringList counts;
        for (const transfer::Command& c : transfer::commands())
            counts << target().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))).toString();
        return counts.join(QLatin1Char(' '));
    }
};
