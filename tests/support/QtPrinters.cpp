/*
 * Prints a QString for GoogleTest as its UTF-8 text in quotes.
 */
#include "QtPrinters.h"

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
