#pragma once
#include <QString>

class QLineEdit;

namespace ui {

// The length limit of a text box, counted as the box counts its text (UTF-16 units), that never
// takes part of a character: what is typed, pasted, dropped or composed is taken up to the last
// whole character (a whole grapheme: a letter with its accents, an emoji with its modifiers) that
// fits, and nothing of the one that does not. A text set by the program is cut the same way (a
// window that shows a longer stored text raises the limit first). Calling it again changes the
// limit; 0 takes it away. The box's own maxLength stays at its default, since it cuts a character
// in two.
void limitLength(QLineEdit* box, int maxLength);
// The box's limit (limitLength), 0 when it has none.
int lengthLimit(const QLineEdit* box);

// The longest start of `text` that fits in `room` UTF-16 units and ends between two characters
// (graphemes).
QString wholeCharactersIn(const QString& text, qsizetype room);

}  // namespace ui
