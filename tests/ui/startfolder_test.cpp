// A data folder named at the start that is not there: made, readable by the user only, only
// on the user's Yes, with a No the default.
#include "ui/startfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/faulty_filesystem.h"
#include "fake_platform.h"
#include "shared/temp_dir.h"
#include "storage/datafolder.h"

namespace ferrow::ui::testing {
namespace {

using ferrow::testing::FaultyFileSystem;
using ferrow::testing::FsOp;
using ferrow::testing::TempDir;

unsigned Mode(const std::filesystem::path& path) {
    struct stat st {};
    // A path that cannot be examined gives 0, which fails a comparison with 0700.
    if (::stat(path.c_str(), &st) != 0) return 0;
    // Drops the file type and keeps the permission, set-id and sticky bits: a folder's 040700
    // becomes 0700.
    return st.st_mode & 07777;
}

TEST(StartFolder, AsksWithNoTheDefault) {
    const Question q = CreateFolderQuestion("/home/jane/new loans");
    EXPECT_EQ(q.text, "The folder /home/jane/new loans does not exist. Create it?");
    EXPECT_EQ(q.buttons, Buttons::YesNo);
    EXPECT_EQ(q.defaultButton, Answer::No);
}

// The field made is both the expected return value and whether the folders must exist afterwards.
struct Reply {
    const char* name;
    Answer answer;
    bool made;
};

class StartFolderReply : public ::testing::TestWithParam<Reply> {};

// Two folders are missing: both are made on Yes, each 0700; anything but Yes makes nothing.
TEST_P(StartFolderReply, MakesTheFolderOnlyOnYes) {
    TempDir base;
    const std::filesystem::path dir = base / "loans" / "2027";
    FakePlatform platform;
    // Queued before the call, since the question is asked and answered inside MakeFolderIfAsked.
    platform.answers.push_back(GetParam().answer);
    ASSERT_TRUE(FolderIsMissing(RealFileSystem(), dir));
    std::string problem;
    EXPECT_EQ(MakeFolderIfAsked(platform, RealFileSystem(), dir, problem), GetParam().made);
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0], CreateFolderQuestion(dir));
    // A refusal brings no further box; the caller learns of it through the return value and
    // problem alone.
    EXPECT_TRUE(platform.messages.empty());
    if (GetParam().made) {
        EXPECT_TRUE(problem.empty());
        EXPECT_EQ(Mode(base / "loans"), 0700u);
        EXPECT_EQ(Mode(dir), 0700u);
    } else {
        EXPECT_EQ(problem, dir.string() + " does not exist (not created)");
        // Checks the upper folder, which would have to be made first, so a half-made path is
        // noticed too.
        EXPECT_FALSE(std::filesystem::exists(base / "loans"));
    }
}

// Closed gives Cancel, which catches code that tests for No where it must test for Yes.
INSTANTIATE_TEST_SUITE_P(Replies, StartFolderReply,
                         ::testing::Values(Reply{"Yes", Answer::Yes, true},
                                           Reply{"No", Answer::No, false},
                                           Reply{"Closed", Answer::Cancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartFolder, AFolderThatCannotBeMadeIsToldAndNothingStarts) {
    TempDir base;
    const std::filesystem::path dir = base / "loans" / "2027";
    FaultyFileSystem fs;
    // Two levels are missing, so loans is the first folder to be made and the failure falls on
    // 2027, after part of the work is done.
    fs.FailNth(FsOp::MakeDir, 2, std::errc::no_space_on_device);
    FakePlatform platform;
    platform.answers.push_back(Answer::Yes);
    std::string problem;
    EXPECT_FALSE(MakeFolderIfAsked(platform, fs, dir, problem));
    // Taken from the same error code that is injected, so the test does not depend on the system
    // library's wording.
    const std::string reason = std::make_error_code(std::errc::no_space_on_device).message();
    EXPECT_EQ(
        platform.messages,
        std::vector<Message>{Message::Stop(
            "The folder " + dir.string() + " could not be created (" + reason + ").", "ERROR")});
    // The box and problem carry the same reason in different wording, so each is compared in full.
    EXPECT_EQ(problem, "the folder " + dir.string() + " could not be created: " + reason);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// What may be made and what not: a file in the way is no missing folder.
TEST(StartFolder, OnlyAFolderWithNothingInTheWayIsMissing) {
    TempDir base;
    { std::ofstream(base / "file") << "x"; }
    std::filesystem::create_directory(base / "there");
    EXPECT_TRUE(FolderIsMissing(RealFileSystem(), base / "new"));
    // A missing parent does not matter, as the parents are made along with the folder.
    EXPECT_TRUE(FolderIsMissing(RealFileSystem(), base / "new" / "deeper"));
    EXPECT_FALSE(FolderIsMissing(RealFileSystem(), base / "there"));
    EXPECT_FALSE(FolderIsMissing(RealFileSystem(), base / "file"));
    // Nothing exists at this path either, but its parent is a plain file, so no folder could be
    // made there and the user must not be asked.
    EXPECT_FALSE(FolderIsMissing(RealFileSystem(), base / "file" / "below"));
}

}  // namespace
}  // namespace ferrow::ui::testing
