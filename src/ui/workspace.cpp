// The workspace keeps CR LF between lines as every report writes it; its document holds one
// block per line, so texts are converted where they enter and leave it.
#include "ui/workspace.h"

#include <QPlainTextDocumentLayout>

namespace ferrow::ui {

QString ToDocumentText(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

namespace {

// The document's own line and paragraph separators back to CR LF.
std::string FromDocumentText(QString shown) {
    shown.replace(QChar::ParagraphSeparator, "\r\n");
    shown.replace(QChar::LineSeparator, "\r\n");
    shown.replace("\r\n", "\n");
    shown.replace("\n", "\r\n");
    return shown.toStdString();
}

}  // namespace

Workspace::Workspace(QObject* parent) : QObject(parent), cursor_(&document_) {
    setObjectName("Workspace");
    // The layout QPlainTextEdit needs to show the document.
    document_.setDocumentLayout(new QPlainTextDocumentLayout(&document_));
}

std::string Workspace::Text() const {
    std::string text = FromDocumentText(document_.toRawText());
    // As the document will hold it.
    if (!pending_.isEmpty()) text += FromDocumentText(pending_);
    return text;
}

template <typename Change>
void Workspace::Edit(Change change) {
    QTextCursor cursor(&document_);
    // Our own edit blocks never merge with the user's typing before or after them, so each is
    // an undo step of its own.
    if (openSteps_ > 0 && stepStarted_) {
        cursor.joinPreviousEditBlock();
    } else {
        cursor.beginEditBlock();
    }
    change(cursor);
    cursor.endEditBlock();
    if (openSteps_ > 0) stepStarted_ = true;
}

Workspace::OneStep::OneStep(Workspace& workspace) : workspace_(workspace) {
    if (workspace_.openSteps_++ == 0) {
        workspace_.stepStarted_ = false;
        workspace_.stepAppended_ = false;
    }
}

Workspace::OneStep::~OneStep() {
    // What was gathered belongs to the step.
    workspace_.Flush();
    --workspace_.openSteps_;
}

void Workspace::Flush() {
    if (pending_.isEmpty()) return;
    const QString text = std::move(pending_);
    pending_.clear();
    pendingCr_ = false;
    AppendNow(text);
}

void Workspace::Append(std::string_view text) {
    if (text.empty()) return;
    if (openSteps_ == 0) {
        AppendNow(ToDocumentText(text));
        return;
    }
    // Gathered as the document will hold it. A CR LF split between two pieces is one line
    // end, as it is when the pieces are converted together: the CR has made it already.
    if (pendingCr_ && text.front() == '\n') text.remove_prefix(1);
    pendingCr_ = !text.empty() && text.back() == '\r';
    pending_ += ToDocumentText(text);
}

void Workspace::AppendDocumentText(const QString& text) {
    if (text.isEmpty()) return;
    if (openSteps_ == 0) {
        AppendNow(text);
        return;
    }
    pendingCr_ = false;
    pending_ += text;
}

void Workspace::AppendNow(const QString& text) {
    int start = 0;
    Edit([&](QTextCursor& cursor) {
        cursor.movePosition(QTextCursor::End);
        start = cursor.position();
        cursor.insertText(text);
    });
    if (openSteps_ > 0) {
        if (stepAppended_) return;
        stepAppended_ = true;
    }
    emit Appended(start);
}

void Workspace::SetText(std::string_view text) {
    pending_.clear();  // replaced with the rest
    pendingCr_ = false;
    if (text.empty() && document_.isEmpty()) return;
    Edit([&](QTextCursor& cursor) {
        cursor.select(QTextCursor::Document);
        if (text.empty()) {
            cursor.removeSelectedText();
        } else {
            cursor.insertText(ToDocumentText(text));
        }
    });
    cursor_ = QTextCursor(&document_);
    emit SelectionMoved(true);
}

void Workspace::Write(const std::string& before, const std::string& after) {
    if (after.size() >= before.size() && after.compare(0, before.size(), before) == 0) {
        Append(std::string_view(after).substr(before.size()));
    } else {
        SetText(after);
    }
}

void Workspace::ReplaceSelection(std::string_view text) {
    Flush();
    if (text.empty() && !cursor_.hasSelection()) return;
    // The view's caret follows the edit of its own accord; the step is made on a copy so the
    // selection it replaced is what undo brings back.
    QTextCursor at = cursor_;
    Edit([&](QTextCursor& cursor) {
        cursor.setPosition(at.anchor());
        cursor.setPosition(at.position(), QTextCursor::KeepAnchor);
        if (text.empty()) {
            cursor.removeSelectedText();
        } else {
            cursor.insertText(ToDocumentText(text));
        }
        cursor_ = cursor;
    });
    emit SelectionMoved(true);
}

std::string Workspace::SelectedText() const { return FromDocumentText(cursor_.selectedText()); }

void Workspace::SelectAll() {
    Flush();
    cursor_.select(QTextCursor::Document);
    emit SelectionMoved(false);
}

void Workspace::SelectLastCharacter() {
    Flush();
    cursor_.movePosition(QTextCursor::End);
    cursor_.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    emit SelectionMoved(true);
}

}  // namespace ferrow::ui
