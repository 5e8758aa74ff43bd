// Windows that are hidden and shown again (the output dialogs, the record editor, the report
// dialogs) come back where they were. Under a window manager a re-shown window otherwise lands
// lower by its title bar each time, as its frame position is taken for its client position.
#pragma once

class QWidget;

namespace ferrow::ui {

// From the second showing on, `window` opens where its client area was when it was hidden.
void KeepPlaceWhenReshown(QWidget* window);

}  // namespace ferrow::ui
