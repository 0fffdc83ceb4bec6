#pragma once
// How a failed comparison prints a QString: as the text itself, in quotes, instead of the bytes of
// the object. Every test program includes this file first (tests/CMakeLists.txt), so GoogleTest
// finds the printer wherever a QString (or a list of them) is compared.
#include <QString>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out);
