// The yearly schedule in the desktop program against its builder alone: the whole command as
// the menu runs it (dialog answered, progress shown, workspace growing year by year, offscreen)
// on a 30-year loan and on a damaged loan of 32,767 months, each starting from an empty
// workspace. The ratio of the two is the desktop's own cost of showing the report.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "reports/yearly.h"
#include "shared/temp_dir.h"
#include "shared/test_loan.h"
#include "storage/datafiles.h"
#include "storage/loanrecord.h"
#include "storage/prepayments.h"
#include "ui/appstate.h"
#include "ui/mainmenu/mainmenu.h"
#include "ui/platform/platform.h"
#include "ui/reports/reportcommands.h"

namespace {

using namespace ferrow;
using namespace ferrow::ui;

// Answers every window from a script and keeps everything else in memory; never blocks.
class BenchPlatform : public Platform {
  public:
    // Keyed by the window's objectName. A window with no entry is shown and hidden again
    // unanswered, so a new dialog on the timed path needs a script.
    std::map<std::string, std::function<void(QWidget&)>> scripts;

    void Show(const Message&) override {}
    Answer Ask(const Question&) override { return Answer::Ok; }
    std::optional<std::string> Input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void SetPointer(Pointer) override {}
    // The same day as ctx.date in BuilderSchedule, so both sides date the report alike whatever
    // the day of the run.
    CivilDate Today() override { return CivilDate{1996, 3, 7}; }
    void ClipboardClear() override {}
    void ClipboardSetText(const std::string&) override {}
    std::string ClipboardText() override { return {}; }
    void ClipboardSetImage(const QImage&) override {}
    void PrinterSetFont(const std::string&, double) override {}
    void PrinterPrint(const std::string&) override {}
    void PrinterNewPage() override {}
    void PrinterEndDoc() override {}
    void StartCalculator() override {}
    void OpenManual() override {}
    std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
    std::string Setting(std::string_view, std::string_view defaultValue) override {
        return std::string(defaultValue);
    }
    void SetSetting(std::string_view, std::string_view) override {}
    // Starts no event loop: the script runs to its end inside this call while the window is
    // visible, and the window is then hidden whether or not the script closed it.
    void RunModal(QWidget& window) override {
        window.show();
        auto it = scripts.find(window.objectName().toStdString());
        if (it != scripts.end()) it->second(window);
        window.hide();
    }
    void EndProgram(int) override {}
};

// The payment stays 665.30 for either term. The serial number and detail file name must agree with
// the files Desktop writes.
LoanRecord BenchLoan(int months) {
    using namespace ferrow::testing;
    return TestLoan("Thirty years from 1990")
        .Serial(1)
        .Principal(Units(100000))
        .Rate(7.0f)
        .Term(months)
        .Starting(1, 1990)
        .Payment(Cents(66530))
        .DetailFile(DetailFileName(1));
}

// 3000 years is more than either term needs: 360 months are 30 years and 32,767 months about
// 2,731. The dialog script and the builder both take their selection from here, so they ask for
// the same schedule.
YearlySelection AllYears() {
    YearlySelection s;
    s.continuous = true;
    s.startYear = "1990";
    s.numYears = "3000";
    return s;
}

// A data directory holding the one loan, and the main window opened on it.
class Desktop {
  public:
    // Files and scripts come before the state and the menu, because a modal window met while the
    // menu opens would otherwise find no script.
    explicit Desktop(int months) {
        const RecordBytes bytes = EncodeRecord(BenchLoan(months));
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before AppState is built.
        std::ofstream(dir() / kLoanDataFile, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(dir() / DetailFileName(1), std::ios::binary) << "";
        // Widgets are looked up by object name, so renaming one in a dialog needs the same change
        // here.
        platform_.scripts["Welcome"] = [](QWidget& w) {
            w.findChild<QPushButton*>("Command1")->click();
        };
        platform_.scripts["PrintSelection"] = [](QWidget& w) {
            const YearlySelection s = AllYears();
            // click() runs the button's handlers before it returns, so the option and both fields
            // must be set before Command1 is pressed.
            w.findChild<QRadioButton*>("OptC")->click();
            w.findChild<QLineEdit*>("SYear")->setText(QString::fromStdString(s.startYear));
            w.findChild<QLineEdit*>("NumYears")->setText(QString::fromStdString(s.numYears));
            w.findChild<QPushButton*>("Command1")->click();
        };
        state_ = std::make_unique<AppState>(platform_, dir());
        menu_ = std::make_unique<MainMenu>(*state_);
        if (!menu_->Open()) std::abort();
        commands_ = menu_->findChild<ReportCommands*>("ReportCommands");
    }
    // The menu was built on *state_, so it is destroyed first; commands_ points at a child of the
    // menu and is gone with it.
    ~Desktop() {
        menu_->hide();
        menu_.reset();
        state_.reset();
    }

    void Clear() { menu_->centralWidget()->findChild<QPushButton*>("ClearButton")->click(); }
    void RunSchedule() { commands_->YearlySchedule(); }
    // Qt counts the closing paragraph separator too, so an empty document gives 1. The builder's
    // counter is the size of a string instead, so the two need not be equal.
    qsizetype ShownCharacters() const {
        return menu_->centralWidget()
            ->findChild<QPlainTextEdit*>("Buffer")
            ->document()
            ->characterCount();
    }

  private:
    const std::filesystem::path& dir() const { return dir_.Path(); }

    ferrow::testing::TempDir dir_;  // goes last, after the window and the state that use it
    BenchPlatform platform_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<MainMenu> menu_;
    ReportCommands* commands_ = nullptr;
};

void DesktopSchedule(benchmark::State& state, int months) {
    Desktop desktop(months);
    for (auto _ : state) {
        // Without this untimed clearing each pass would add to the text of the one before, and
        // `chars` would no longer be the length of a single schedule.
        state.PauseTiming();
        desktop.Clear();
        state.ResumeTiming();
        desktop.RunSchedule();
    }
    state.counters["chars"] = static_cast<double>(desktop.ShownCharacters());
}

void BuilderSchedule(benchmark::State& state, int months) {
    ReportContext ctx;
    ctx.loan = BenchLoan(months);
    ctx.date = CivilDate{1996, 3, 7};
    const PrepaymentLoad none;
    std::size_t size = 0;
    for (auto _ : state) {
        // `out` is made and dropped in each pass, so freeing the text is timed as well as building
        // it.
        const YearlyOutput out = YearlyScheduleReport(ctx, none, AllYears());
        size = out.workspace.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(size);
}

void BM_Desktop30Years(benchmark::State& state) { DesktopSchedule(state, 360); }
void BM_Builder30Years(benchmark::State& state) { BuilderSchedule(state, 360); }
void BM_Desktop32767Months(benchmark::State& state) { DesktopSchedule(state, 32767); }
void BM_Builder32767Months(benchmark::State& state) { BuilderSchedule(state, 32767); }
BENCHMARK(BM_Builder30Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Desktop30Years)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Builder32767Months)->Unit(benchmark::kMillisecond);
// Fixes the count at three passes instead of letting the library repeat until it has run long
// enough.
BENCHMARK(BM_Desktop32767Months)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, whose constructor picks the platform plugin. A value already
    // set wins, so the run can still be put on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Dialogs are hidden or closed throughout the run, and the last visible one must not count as
    // the end of the program.
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    // QApplication and Initialize have each taken their own options out of argv by now, so what is
    // left is unknown to both.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
