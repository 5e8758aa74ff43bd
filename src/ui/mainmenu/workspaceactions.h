// The workspace buttons of the main window without the window: Clear, Cut, Copy, Paste and
// Delete act on the report workspace and the clipboard, each change one undo step of the
// workspace. The window connects its buttons to them and gives the text box the focus back.
#pragma once

namespace ferrow::ui {

class Platform;
class Workspace;

class WorkspaceActions {
  public:
    WorkspaceActions(Workspace& workspace, Platform& platform)
        : workspace_(workspace), platform_(platform) {}

    // The whole text goes.
    void Clear();
    // The selection to the clipboard, then out of the text.
    void Cut();
    // The selection to the clipboard; the text stays as it is.
    void Copy();
    // The clipboard's text in place of the selection.
    void Paste();
    // The selection out of the text; the clipboard stays as it is.
    void Delete();

  private:
    Workspace& workspace_;
    Platform& platform_;
};

}  // namespace ferrow::ui
