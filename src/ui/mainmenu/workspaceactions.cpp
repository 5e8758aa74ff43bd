// The workspace buttons' actions on the report workspace and the clipboard.
#include "ui/mainmenu/workspaceactions.h"

#include "ui/platform/platform.h"
#include "ui/workspace.h"

namespace ferrow::ui {

void WorkspaceActions::Clear() { workspace_.Clear(); }

void WorkspaceActions::Cut() {
    platform_.ClipboardSetText(workspace_.SelectedText());
    workspace_.RemoveSelection();
}

void WorkspaceActions::Copy() { platform_.ClipboardSetText(workspace_.SelectedText()); }

void WorkspaceActions::Paste() { workspace_.ReplaceSelection(platform_.ClipboardText()); }

void WorkspaceActions::Delete() { workspace_.RemoveSelection(); }

}  // namespace ferrow::ui
