#pragma once
// The chart-of-accounts report's company and definition file, shared by the report's own tests
// and the launch tests that use it as their sample; rendering to PDF and reading it back.
#include "Deadline.h"
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "reports/engine/ReportControl.h"
#include "reports/engine/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QStringList>
#include <gtest/gtest.h>

namespace coa_test {

using testing_support::CompanyBuilder;

// A company with a few accounts besides the template's: an inactive head with an inactive
// account, an active and an inactive account under ASSETS.
struct CoaFixture : testing_support::AppFixture {
    // Every test here launches a report: one that hangs fails the test instead of the whole program.
    const testing_support::Deadline deadline{"the test's report launches", 4 * testing_support::Deadline::DefaultSeconds};
    CoaFixture()
    {
        CompanyBuilder(db())
            .named(QStringLiteral("Harbour Traders Ltd"))
            .head(QStringLiteral("08"), QStringLiteral("OLD HEAD"), QStringLiteral("ASSETS"), {.active = false})
            .account(QStringLiteral("08-0001"), QStringLiteral("ARCHIVED ACCOUNT"), QStringLiteral("08"),
                     {.active = false, .opening = QStringLiteral("75")})
            .account(QStringLiteral("001-0001"), QStringLiteral("OFFICE EQUIPMENT"), QStringLiteral("001"),
                     {.opening = QStringLiteral("1234.5")})
            .account(QStringLiteral("001-0002"), QStringLiteral("OLD VAN"), QStringLiteral("001"),
                     {.active = false, .opening = QStringLiteral("1000")});
        installDefinition();
    }

    QString definitionPath() const { return QDir(dir.path()).filePath(QStringLiteral("dt/01rptCOA.rpt")); }

    // The data folder's set-up copies the resource definitions into dt/; the tests do it here.
    void installDefinition()
    {
        QDir(dir.path()).mkpath(QStringLiteral("dt"));
        QFile::remove(definitionPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/reports/01rptCOA.rpt"), definitionPath()));
        QFile::setPermissions(definitionPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void writeDefinition(const QByteArray& text)
    {
        QFile f(definitionPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

// The text of every page of a rendered report.
inline QStringList pdfPages(const QString& path)
{
    QPdfDocument doc;
    EXPECT_EQ(doc.load(path), QPdfDocument::Error::None);
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) pages << doc.getAllText(i).text();
    return pages;
}

// Renders to PDF instead of showing the preview; returns the file's path.
inline QString renderToPdf(reports::ReportControl& control, const QString& folder, int* shown = nullptr)
{
    const QString path = QDir(folder).filePath(QStringLiteral("out.pdf"));
    control.setPresenter([path, shown](const reports::PreparedReport& r) {
        QFile::remove(path);
        r.writePdf(path);
        if (shown) ++*shown;
    });
    return path;
}

}  // namespace coa_test
