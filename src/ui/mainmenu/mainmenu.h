// The main window MainMenu: the menu bar that reaches every command, the report workspace
// Buffer with its buttons, the "Active Record" panel with Next, Previous and Edit, and the
// picture that starts the calculator. It starts the run (Welcome opens the database); every
// way of ending it goes to ShutdownSave (each saves the data file once), Options, Data Folder...
// to DataFolderSwitch, the workspace buttons to WorkspaceActions, and the moves between records
// to the editor's state (EditorState).
//
// The report commands (ReportCommands, which holds the one list of their items) find their
// menu items by objectName (FullDetail, ReportsYearly, GCost, FutureValue, ...).
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "ui/mainmenu/datafolderswitch.h"
#include "ui/mainmenu/shutdownsave.h"
#include "ui/mainmenu/windowsize.h"
#include "ui/mainmenu/workspaceactions.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace ferrow {
enum class Step;
}  // namespace ferrow

namespace ferrow::ui {

struct AppState;
class AboutForm;
class DataRec;
class DirForm;
class OutputSelection;

class MainMenu : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainMenu(AppState& state, QWidget* parent = nullptr);
    ~MainMenu() override;

    // Shows the window, runs Welcome (which opens the database) and fills caption and panel.
    // False when the database could not be opened; the program cannot go on then. A run ended
    // meanwhile (a signal, a logout) says so in HasEnded.
    bool Open();

    // The text box that shows the workspace (AppState's Workspace).
    QPlainTextEdit* Buffer() const { return buffer_; }

    // The menu item named `name` (FullDetail, GCost, ...), or nullptr.
    QAction* Action(const QString& name) const;

    // ActiveNumber and ActiveTitle from ActiveRecNo and CurrentLoan.
    void UpdatePanel();
    // "QfeN   -  " and the owner name.
    void UpdateCaption();

    // The commands of this window, as the menus and buttons run them.
    void NextRecord();
    void PreviousRecord();
    void GoToRecord();
    void EditRecord();
    void ShowDirectory();
    void PurgeAll();
    void StartCalculator();
    void OpenManual();
    void ShowAbout();
    void SetOwnerName();
    // Options, Data Folder...: saves the loans as on exit, then opens the chosen folder as at
    // start-up and remembers it for the next start. Nothing changes when the chosen folder
    // cannot be locked or the save fails.
    void ChooseDataFolder();
    // The Active Record panel's hint: which folder the loans come from.
    void UpdateFolderHint();
    // Options, Fixed-width Workspace: the workspace's face, remembered between runs.
    void SetFixedWidthWorkspace(bool on);
    // Ctrl+P and Ctrl+Shift+S: the workspace to the printer or a disk file, the way "Report"
    // sends it there.
    void PrintWorkspace();
    void SaveWorkspace();
    // File, Exit and the Exit button: save, then end. False when the user chose to stay after
    // the data file could not be saved.
    bool EndProgram();
    // A session logout or any other ending of the application: save if not yet done.
    void SaveOnShutdown();
    // True once an ending has run (the program is going away).
    bool HasEnded() const { return shutdown_.HasEnded(); }

    // A modeless editor on screen may hold typed changes to a record on file, or a new record
    // typed into: they are stored before the main window hides it, reads another record into
    // it or exports the loans. False when the store failed (it has said why): the editor then
    // stays as it is, and the move that asked for the store does not happen.
    bool StoreVisibleEditor();

    // The record editor, which lives as long as this window.
    DataRec& Editor() const { return *dataRec_; }
    // The windows of this one while they exist (nullptr otherwise).
    DirForm* DirectoryWindow() const;
    OutputSelection* OutputDialog() const { return outputSelection_; }
    AboutForm* AboutWindow() const;

  signals:
    // The Active Record panel was filled again: another active record, or the same one changed.
    void ActiveRecordShown();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window's builders, one a frame, group or menu.
    void BuildControls();
    // The size the user gave the window last, else the designed one; kept for the next run.
    void RestoreSize();
    void KeepSize();
    void BuildTopLine(QWidget* central);
    void BuildWorkspace(QWidget* central);
    void BuildWorkspaceButtons(QWidget* central);
    void BuildActiveRecordFrame(QWidget* central);
    void BuildExitButton(QWidget* central);
    void BuildMenus();
    void BuildFileMenu(QMenuBar* bar);
    void BuildDetailsMenu(QMenuBar* bar);
    void BuildReportsMenu(QMenuBar* bar);
    void BuildFinanceMenu(QMenuBar* bar);
    void BuildOptionsMenu(QMenuBar* bar);
    void BuildHelpMenu(QMenuBar* bar);
    // Names and descriptions for screen readers where a control's own text says nothing.
    void NameForScreenReaders();
    void SetTabOrder();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption);
    // Next and Previous: the active record stored if the editor shows it, then the step.
    void StepTo(Step step);
    // Closes the windows that show a loan of the database: the editor, the directory, the chart.
    void CloseLoanWindows();

    // The workspace's selection moved by the program, shown in the text box.
    void ShowWorkspaceSelection(bool reveal);
    // Text added at `position`: its first line at the top of the view (as far as the text
    // reaches), the caret where it was.
    void ShowAddedText(int position);
    // After a command of another window: this window active, the focus where it was (the
    // workspace when it was nowhere).
    void TakeFocusBack();
    // The editor's "Display Selected" from the directory: record `number` in the editor.
    void ShowChosenRecord(int number);

    // The workspace's Report button: the output dialog.
    void CreateReport();
    // The output dialog, made at its first use.
    OutputSelection& EnsureOutputDialog();

    AppState& state_;
    WorkspaceActions workspaceActions_;
    ShutdownSave shutdown_;
    DataFolderSwitch folders_;

    QLabel* selMsg_ = nullptr;
    QLineEdit* processingYear_ = nullptr;
    QLabel* picture2_ = nullptr;
    QPlainTextEdit* buffer_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QLineEdit* activeTitle_ = nullptr;
    QLineEdit* activeNumber_ = nullptr;

    DataRec* dataRec_ = nullptr;
    QPointer<DirForm> dirForm_;
    QPointer<AboutForm> aboutForm_;
    OutputSelection* outputSelection_ = nullptr;

    // The size as the settings hold it (the designed one when they hold none), and the pause
    // after a resize before the new one is kept.
    WindowPlace keptPlace_;
    QTimer* keepSizeTimer_ = nullptr;
};

}  // namespace ferrow::ui
