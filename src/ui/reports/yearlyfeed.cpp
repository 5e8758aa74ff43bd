/*
 * Runs the yearly schedule's builder on a thread of its own and hands its text to the window's
 * thread in batches. Build gets the years through an observer and Put queues them under the mutex;
 * Take, called until a batch says `done`, empties the queue. Output then joins the thread and
 * gives the finished report or rethrows its exception.
 */
#include "ui/reports/yearlyfeed.h"

#include <algorithm>
#include <utility>

#include "ui/workspace.h"

namespace ferrow::ui {

// The arguments are captured by reference and must outlive the thread, which may run before the
// constructor ends; what Build uses has to be declared before `builder_`.
YearlyFeed::YearlyFeed(const ReportContext& context, const PrepaymentLoad& load,
                       const YearlySelection& selection)
    : builder_([this, &context, &load, &selection] { Build(context, load, selection); }) {}

YearlyFeed::~YearlyFeed() {
    if (builder_.joinable()) builder_.join();
}

void YearlyFeed::Build(const ReportContext& context, const PrepaymentLoad& load,
                       const YearlySelection& selection) {
    // Text before the schedule is the workspace's already.
    std::size_t shown = context.workspace.size();
    try {
        const YearlyObserver observer = [&](const YearlyProgress& year) {
            if (selection.continuous) {
                Put(year.workspace.substr(shown), false, year.processingYear);
            } else {
                Put(year.workspace, true, year.processingYear);
            }
            // In a continuous schedule, 1000 characters before a year and 1400 after it give a
            // piece of 400; the next begins at 1400.
            shown = year.workspace.size();
        };
        YearlyOutput out = YearlyScheduleReport(context, load, selection, observer);
        // What the last year left out (the end of the report) goes the same way.
        if (selection.continuous && out.workspace.size() > shown)
            Put(std::string_view(out.workspace).substr(shown), false, {});
        if (selection.continuous) shown = std::max(shown, out.workspace.size());
        output_ = std::move(out);
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for
        // Output; `done` is still set below, or Take's caller would loop for ever.
        failure_ = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    handedOver_ = shown;
    batch_.done = true;
    changed_.notify_one();
}

void YearlyFeed::Put(std::string_view text, bool replace, const std::string& year) {
    // Converted here, beside the window's thread, which then only inserts it.
    Year made{replace ? std::string(text) : std::string(),
              replace ? QString() : ToDocumentText(text), replace, year};
    const std::lock_guard<std::mutex> lock(mutex_);
    batch_.years.push_back(std::move(made));
    changed_.notify_one();
}

YearlyFeed::Batch YearlyFeed::Take(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return batch_.done || !batch_.years.empty(); });
    Batch taken = std::move(batch_);
    batch_ = Batch{};
    // `done` stays set, so a later Take returns at once instead of waiting.
    batch_.done = taken.done;
    return taken;
}

YearlyOutput& YearlyFeed::Output() {
    if (builder_.joinable()) builder_.join();
    if (failure_) std::rethrow_exception(failure_);
    return output_;
}

}  // namespace ferrow::ui
