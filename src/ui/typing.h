// Typing into the record boxes and lists as a user expects it. A cleared box holds a single
// blank, which a click would otherwise leave in front of whatever is typed; and the year lists'
// entries start with a blank (" 1994"), which the toolkit's own type-ahead would have the user
// type first.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

namespace ferrow::ui {

// Entering `box` (by the keyboard or a click) while it holds only the cleared blank selects it,
// so typing replaces it; text typed after the blank the program put there loses that blank.
// Text is typed however it comes: by keys, pasted, or set by an assistive tool; only what
// SetProgramText writes is the program's. A button press a tool sent before the text is acted
// on first, on the box as it was (ActionButton::ActOnPendingPresses).
void TypeOverClearedBlank(QLineEdit* box);

// The program's own text in `box` (a record shown, the cleared blank), not typed.
void SetProgramText(QLineEdit* box, const QString& text);

// Typing in `list`, closed or open, selects the first entry one of whose words (between
// blanks and dashes) starts with what was typed in quick succession ("1994", "ja", "1993").
void SelectByTyping(QComboBox* list);

// Whether `entry` is found by `typed` in such a list.
bool EntryMatchesTyping(const QString& entry, const QString& typed);

}  // namespace ferrow::ui
