#pragma once
#include "db/Connection.h"

#include <memory>

namespace testing_support {

// The small generated book (bench/LargeBook, size small), built once per test program in a
// temporary folder and opened on one shared connection. Tests read it; a test that writes
// works on its own copy (smallBookCopy).
db::Connection& smallBook();
// A fresh copy of the small book, opened.
std::shared_ptr<db::Connection> smallBookCopy();

}  // namespace testing_support
