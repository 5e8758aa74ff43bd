// Ending the program: no window of its own, no further events.
#include "ui/exitform/exitform.h"

#include "ui/platform/platform.h"

namespace ferrow::ui {

void ExitForm::Open() { platform_.EndProgram(0); }

}  // namespace ferrow::ui
