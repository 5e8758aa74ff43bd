// Test driver for the crash test: runs one session the way the desktop program does (start-up,
// edits, exit save), without any window, so a test can kill it at a moment of its choosing.
//
//   save_driver DIR TEXT   opens the database in DIR, writes TEXT into the comment of record 1
//                          and of every 1000th record after it, prints "saving" and runs
//                          SaveDataFile, then prints "saved"
//
// Exit status 0 when the save succeeded, 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "storage/database.h"
#include "text/prompter.h"

namespace {

// Messages go to standard error; every disk error is given up at once.
class StderrPrompter : public ferrow::Prompter {
  public:
    void Show(const ferrow::Message& message) override {
        std::fprintf(stderr, "%s\n", message.text.c_str());
    }
    ferrow::Answer Ask(const ferrow::Question& question) override {
        std::fprintf(stderr, "%s\n", question.text.c_str());
        return ferrow::Answer::Cancel;
    }
    std::optional<std::string> Input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_driver DIR TEXT\n");
        return 2;
    }
    StderrPrompter prompter;
    ferrow::LoanDatabase db;
    db.Dir = argv[1];
    if (!ferrow::OpenLoanDatabase(db, prompter)) return 1;
    // Edits spread over the whole file, so a save that mixed old and new records would show.
    for (std::int32_t n = 1; n <= db.RecordCount; n += 1000) {
        if (!ferrow::ReadRecord(db, prompter, n)) return 1;
        db.CurrentLoan.Comments.Assign(argv[2]);
        if (!ferrow::WriteRecord(db, prompter, n)) return 1;
    }
    std::printf("saving\n");
    std::fflush(stdout);
    if (!ferrow::SaveDataFile(db, prompter)) return 1;
    std::printf("saved\n");
    return 0;
}
