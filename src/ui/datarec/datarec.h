// The record editor window DataRec: the user types a loan's figures, steps through the records
// of the Working file, appends and deletes records and opens the prepayment detail window.
// Every way of leaving a stored record stores it first; a new record is stored only when something
// was typed into it. The rules of storing, appending, deleting and moving between records are in
// editing (EditorState in editing/editorstate.h); the window only moves texts between its boxes
// and them.
// The main window also uses ShowRecordInEditor to read the active record, on the hidden window.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace ferrow {
struct EditorFields;
enum class SaveResult;
struct RecurringFields;
}  // namespace ferrow

namespace ferrow::ui {

struct AppState;
class Detail;

class DataRec : public QDialog {
    Q_OBJECT

  public:
    explicit DataRec(AppState& state, QWidget* parent = nullptr);
    ~DataRec() override;

    // Reads record ActiveRecNo of the Working file into CurrentLoan and fills the fields;
    // does nothing when the file holds no records.
    void ShowRecordInEditor();
    // Shows the editor on record ActiveRecNo and returns when the user has closed it.
    void ShowModal();
    // Shows the editor on record ActiveRecNo without waiting (reading the record again also
    // when it was loaded but hidden).
    void ShowModeless();

    // Stores the fields: the loaded record updated, a new one appended, or nothing written.
    SaveResult SaveRecord();
    // Before the main window moves to another record: stores the fields, except those of a new
    // record nothing was typed into, which are left as they are. False when the store failed,
    // so the move must not drop what was typed, and while an action of the editor is under way.
    bool StoreBeforeLeaving();
    // "* OK *": the record stored as before a move (a new record nothing was typed into is
    // dropped), then the editor closes.
    void StoreAndClose();
    // One blank in every text box, Jan and 1965 selected.
    void ClearFields();
    // The scroll bar's range 1..RecordCount, its steps 1 and RecordCount / 10 + 1.
    void SetupScroller();

    // The prepayment detail window while it is open.
    Detail* DetailWindow() const { return detail_; }

  signals:
    // The user closed the editor (not emitted for a plain hide()); the main window brings its
    // panel up to date.
    void Closed();
    // "Delete" on the only record, confirmed: the main window's purge (which asks once more).
    void PurgeRequested();
    // The record the next report uses, or a title the panel shows, changed.
    void ActiveRecordChanged();

  protected:
    // The window's own close button and Escape store the record like "* OK *", but ask first
    // whether a typed new record is to be stored (Cancel keeps the editor open).
    void reject() override;

  private:
    // Whether a button or the scroll bar is acted on now: only while the window is on screen
    // with its record shown, and no other action of the editor (its message box, a record
    // being read) is under way. Assistive tools and the scroll bar's auto-repeat reach the
    // editor past its boxes; what they send meanwhile is ignored rather than acted on with
    // half-loaded fields.
    bool TakesActions() const;
    // Runs a button's handler when the editor takes actions.
    void Act(void (DataRec::*action)());
    // StoreBeforeLeaving within an action of the editor.
    bool StoreShownRecord();

    // The window's builders, one a frame or group of controls.
    void BuildControls();
    void BuildStatusLine();
    void BuildDetailFrame();
    QLayout* BuildLoanStarts();
    void BuildPrepaymentFrame();
    QLayout* BuildCounters();
    void BuildScroller();
    QLayout* BuildButtons();
    void SetTabOrder();
    void NameForScreenReaders();
    void ConnectControls();
    // What a freshly opened window does before it shows: counters, today's month and year,
    // then the active record.
    void PrepareToOpen();
    EditorFields Fields() const;
    void SetFields(const EditorFields& fields);
    void SetRecurring(const RecurringFields& recurring);
    void SelectToday();
    void ShowCounters(int current, int count);
    void SyncScroller();

    // Handlers of the buttons and the scroll bar.
    void AddRecord();
    void DeleteRecord();
    void UpdateRecord();
    // A new record left without storing: the editor shows the active record again (on an empty
    // database, cleared boxes for the next one).
    void DropNewRecord();
    void ScrollerMoved();
    void OpenPrepayments();
    void CloseWindow();

    AppState& state_;

    QLineEdit* status_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* principal_ = nullptr;
    QLineEdit* interest_ = nullptr;
    QLineEdit* term_ = nullptr;
    QComboBox* monthBox_ = nullptr;
    QComboBox* yearBox_ = nullptr;
    QLineEdit* comments_ = nullptr;
    QLineEdit* paymentAmount_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QPushButton* prePayment_ = nullptr;
    // The recurring monthly prepayment: amount, first and last payment.
    QLineEdit* fixedPrepayment_ = nullptr;
    QLineEdit* prepayFrom_ = nullptr;
    QLineEdit* prepayTo_ = nullptr;
    QLineEdit* curRec_ = nullptr;
    QLineEdit* maxRec_ = nullptr;
    QScrollBar* hScroller_ = nullptr;
    QPushButton* addRecord_ = nullptr;
    QPushButton* deleteRecord_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QToolButton* picture1_ = nullptr;

    Detail* detail_ = nullptr;  // while the detail window is open
    int acting_ = 0;            // actions (and reads) under way, one inside another
};

}  // namespace ferrow::ui
