// Test main: one QApplication (offscreen) for every suite, then GoogleTest.
//
// The test programs of a folder are linked into one executable (tests/CMakeLists.txt), and
// --sources=<file>,<file>... (paths from the source root) runs only the tests defined in those
// files: one program. A --gtest_filter narrows that further.
//
// The application takes the program's style and input rules, as the program's main gives them.
//
// A test program ends alone: when its tests have run, the application's own work is ended (the
// objects left to deleteLater, Qt's global thread pool), the application object is gone and every
// thread has left the process before main returns, or the program fails naming the threads still
// there (ProgramEnd.h); the threads Qt keeps for the process's life leave as it exits, before the
// sanitizer's leak check. So that check, which stops every thread, never meets one that is still
// ending.
#include "ProgramEnd.h"
#include "core/ApplicationEnd.h"
#include "ui/InputRules.h"
#include "ui/Theme.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    while (true) {
        const auto at = text.find(separator);
        if (!text.substr(0, at).empty()) parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// One pattern of a GoogleTest filter: '*' any text, '?' any one character.
bool matchesPattern(const char* pattern, const char* name)
{
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') return matchesPattern(pattern + 1, name) || (*name != '\0' && matchesPattern(pattern, name + 1));
    if (*name == '\0' || (*pattern != '?' && *pattern != *name)) return false;
    return matchesPattern(pattern + 1, name + 1);
}

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const auto& pattern : patterns)
        if (matchesPattern(pattern.c_str(), name.c_str())) return true;
    return false;
}

// A GoogleTest filter: patterns a test must match, then after a '-' patterns it must not.
bool passesFilter(const std::string& filter, const std::string& name)
{
    const auto dash = filter.find('-');
    auto positive = split(filter.substr(0, dash), ':');
    if (positive.empty()) positive.emplace_back("*");
    const auto negative = dash == std::string::npos ? std::vector<std::string>{} : split(filter.substr(dash + 1), ':');
    return matchesAny(positive, name) && !matchesAny(negative, name);
}

bool definedIn(const char* file, const std::vector<std::string>& sources)
{
    const std::string_view path(file ? file : "");
    for (const auto& source : sources)
        if (path == source || (path.size() > source.size() && path.ends_with(source) && path[path.size() - source.size() - 1] == '/'))
            return true;
    return false;
}

// Leaves only the tests of the given source files to run (a suite all of whose tests run is named
// as "Suite.*", which keeps the filter GoogleTest prints short). False when those files define no
// test at all, which is a wrong list (it would otherwise pass as a run of nothing).
bool keepOnlyTestsOf(const std::vector<std::string>& sources)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::string> kept;
    bool found = false;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const auto* suite = unit->GetTestSuite(i);
        std::vector<std::string> names;
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const auto* test = suite->GetTestInfo(j);
            if (!definedIn(test->file(), sources)) continue;
            found = true;
            const std::string name = std::string(suite->name()) + "." + test->name();
            if (passesFilter(filter, name)) names.push_back(name);
        }
        if (!names.empty() && std::ssize(names) == suite->total_test_count())
            names = {std::string(suite->name()) + ".*"};
        kept.insert(kept.end(), names.begin(), names.end());
    }
    std::string joined;
    for (const auto& name : kept) joined += (joined.empty() ? "" : ":") + name;
    GTEST_FLAG_SET(filter, joined.empty() ? std::string("-*") : joined);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    testing_support::awaitQtThreadsAtExit();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    std::vector<std::string> sources;
    const char* sourceList = nullptr;
    for (int i = 1; i < argc; ++i) {
        static constexpr const char* flag = "--sources=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
        sourceList = argv[i] + std::strlen(flag);
        sources = split(sourceList, ',');
        for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];  // argv[argc] is the null pointer
        --argc;
        break;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("KorvanaTests"));
        QApplication::setApplicationName(QStringLiteral("korvana-tests"));
        ui::useProgramStyle(app);
        ui::installInputRules(app);
        ::testing::InitGoogleTest(&argc, argv);
        if (sourceList && !keepOnlyTestsOf(sources)) {
            std::fprintf(stderr, "No test is defined in %s\n", sourceList);
            return 1;
        }
        result = RUN_ALL_TESTS();
        core::endApplicationWork();
    }
    if (!testing_support::endsAlone()) return 1;
    return result;
}
