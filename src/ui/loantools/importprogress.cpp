#include "ui/loantools/importprogress.h"

#include <QPushButton>
#include <QTimer>

#include "editing/importloans.h"

namespace ferrow::ui {

namespace {

// One slice of files between two looks at the event loop: short enough for a smooth repaint.
constexpr qint64 kSliceMilliseconds = 30;

}  // namespace

ImportProgress::ImportProgress(LoanAppend& append, std::function<bool()> ending, QWidget* parent)
    : QProgressDialog(parent), append_(append), ending_(std::move(ending)) {
    setObjectName("ImportProgress");
    setWindowTitle("Import Loans");
    setWindowModality(Qt::WindowModal);
    setLabelText(QString("Importing %1 loans...").arg(static_cast<qulonglong>(append_.Total())));
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("ImportCancel");
    setCancelButton(cancel);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setRange(0, static_cast<int>(append_.Total()));
    setValue(0);
    // canceled() comes from the button and from Escape or the close button alike.
    connect(this, &QProgressDialog::canceled, this, [this] { Stop(Outcome::Cancelled); });
    QTimer::singleShot(0, this, &ImportProgress::Slice);
}

void ImportProgress::Slice() {
    if (outcome_ != Outcome::Running) return;
    if (ending_()) {
        Stop(Outcome::Cancelled);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (append_.Done() < append_.Total() && clock.elapsed() < kSliceMilliseconds) {
        if (!append_.Step(16)) {
            Stop(Outcome::Failed);
            return;
        }
    }
    setValue(static_cast<int>(append_.Done()));  // a modal bar looks at the events here
    if (outcome_ != Outcome::Running) return;
    if (append_.Done() < append_.Total()) {
        QTimer::singleShot(0, this, &ImportProgress::Slice);
        return;
    }
    setLabelText("Storing the records...");
    Stop(append_.Finish() ? Outcome::Appended : Outcome::Failed);
}

void ImportProgress::Stop(Outcome outcome) {
    if (outcome_ != Outcome::Running) return;
    outcome_ = outcome;
    if (outcome == Outcome::Cancelled) append_.Cancel();
    if (outcome == Outcome::Appended)
        accept();
    else
        reject();
    hide();
}

}  // namespace ferrow::ui
