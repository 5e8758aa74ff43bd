// The report workspace: the text every report is added to, CR LF between its lines, and the
// selection the clipboard buttons work on. One Workspace lives in AppState; the main window's
// text box `Buffer` shows and edits its document, and the report commands, the calculator,
// the output dialog and the editors change it here, never through the main window.
//
// Every change made here is one step of the text box's undo (Ctrl+Z), so nothing the program
// writes over or removes is beyond the user's reach: a report appended, the text replaced or
// cleared, a cut, a delete, a paste. Positions count one character per line end, as the text
// box does.
#pragma once

#include <QObject>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <string_view>

namespace ferrow::ui {

// Workspace text (CR LF) in the document's form (LF); a lone CR also breaks the line there.
QString ToDocumentText(std::string_view text);

class Workspace : public QObject {
    Q_OBJECT

  public:
    explicit Workspace(QObject* parent = nullptr);

    // The document the text box shows (and the user edits directly).
    QTextDocument* Document() {
        Flush();
        return &document_;
    }

    std::string Text() const;
    bool IsEmpty() const { return document_.isEmpty() && pending_.isEmpty(); }

    // --- Changes, each one undo step -------------------------------------------------------

    // Adds text at the end (reports add their lines this way).
    void Append(std::string_view text);
    // The same for text already in the document's form (ToDocumentText), made where the
    // window's thread need not wait for it.
    void AppendDocumentText(const QString& text);
    // Replaces the whole text; the caret goes to the start.
    void SetText(std::string_view text);
    void Clear() { SetText({}); }
    // Puts `after` (what a builder made of the text `before` it was given) in the workspace:
    // by appending when it only grew, so the user's place in the text stays where it was.
    void Write(const std::string& before, const std::string& after);
    // Replaces the selection (inserts at the caret when nothing is selected); an empty text
    // deletes the selection.
    void ReplaceSelection(std::string_view text);
    void RemoveSelection() { ReplaceSelection({}); }

    // While one lives, the changes made form a single undo step: a report written year by
    // year is taken back as a whole. Text appended meanwhile is gathered and goes into the
    // document in one piece when anything else happens to it (a selection moves, the view
    // paints it after a Flush) or the step ends, so the view lays out its end once a frame
    // rather than once a year; Text() includes it all along.
    class OneStep {
      public:
        explicit OneStep(Workspace& workspace);
        ~OneStep();
        OneStep(const OneStep&) = delete;
        OneStep& operator=(const OneStep&) = delete;

      private:
        Workspace& workspace_;
    };

    // --- Selection -------------------------------------------------------------------------

    const QTextCursor& Cursor() const { return cursor_; }
    // The text box tells where the user moved the caret or the selection.
    void SetCursor(const QTextCursor& cursor) { cursor_ = cursor; }
    std::string SelectedText() const;
    // The whole text, for output; the view keeps its place.
    void SelectAll();
    // The last character, so the end of a long report is in view.
    void SelectLastCharacter();

  signals:
    // The program moved the caret or the selection; the view shows it, scrolled into view
    // when `reveal` is true.
    void SelectionMoved(bool reveal);
    // Text was added at the end from `position` on (a report); the view brings its first line
    // into sight. Within a step, only its first addition is told: a report written year by year
    // shows its own first line, not that of its last year.
    void Appended(int position);

  public:
    // Puts the text appended within a step into the document, before it is painted.
    void Flush();

  private:
    // Runs `change` on a cursor as one undo step (or as part of the open OneStep).
    template <typename Change>
    void Edit(Change change);
    void AppendNow(const QString& text);

    QTextDocument document_;
    QTextCursor cursor_;
    int openSteps_ = 0;
    bool stepStarted_ = false;
    bool stepAppended_ = false;  // the open step has told of its first addition
    QString pending_;            // appended within a step, not yet in the document
    bool pendingCr_ = false;     // the last piece gathered ended with a CR
};

}  // namespace ferrow::ui
