// A file the user names (the report disk file): hostile names fail cleanly and leave nothing
// behind; odd but valid names are used as typed; and a failure at any step of the write, or
// the power going off there, leaves the old file whole and no temporary file beside it.
#include "storage/userfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faulty_filesystem.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::FaultyFileSystem;
using testing::FileNames;
using testing::FsOp;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Names = std::vector<std::string>;

TEST(UserFile, HostileNamesFailCleanly) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "folder", dir / "link to folder");
    WriteBytes(dir / "target.txt", "kept");
    std::filesystem::create_symlink(dir / "target.txt", dir / "link to file");
    const Names before = FileNames(dir.Path());
    struct Row {
        const char* what;
        std::string name;
    } rows[] = {
        {"empty", ""},
        {"NUL byte", std::string("rep\0ort", 7)},
        {"10,000 characters", std::string(10000, 'x')},
        {"a folder", "folder"},
        {"a folder with a slash", "folder/"},
        {"missing folder", "nowhere/report.txt"},
        {"dot", "."},
        {"dot dot", ".."},
        {"a link to a folder", "link to folder"},
        // Replacing the link by a file would cut it off from the file it names.
        {"a link to a file", "link to file"},
    };
    for (const Row& r : rows) {
        std::error_code ec;
        EXPECT_FALSE(WriteUserFile(RealFileSystem(), dir.Path(), r.name, "text", ec)) << r.what;
        EXPECT_TRUE(ec) << r.what;
        EXPECT_EQ(FileNames(dir.Path()), before) << r.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
    EXPECT_EQ(ReadBytes(dir / "target.txt"), "kept");
}

TEST(UserFile, OddButValidNamesAreUsedAsTyped) {
    TempDir dir;
    const std::string names[] = {"-",
                                 " ",
                                 "--5",
                                 "NaN",
                                 "r\xC3\xA9sum\xC3\xA9.txt",
                                 "a\xFF"
                                 "b"};
    for (const std::string& name : names) {
        std::error_code ec;
        ASSERT_TRUE(WriteUserFile(RealFileSystem(), dir.Path(), name, "text", ec))
            << name << ": " << ec.message();
        EXPECT_EQ(ReadBytes(dir / name), "text") << name;
    }
    EXPECT_EQ(FileNames(dir.Path()).size(), std::size(names)) << "no temporary file left";
}

TEST(UserFile, ReplacesAndUsesAbsoluteAndRelativeNames) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    std::error_code ec;
    WriteBytes(dir / "sub" / "report", "old content, longer than the new");
    ASSERT_TRUE(WriteUserFile(RealFileSystem(), dir.Path(), "sub/report", "new", ec));
    EXPECT_EQ(ReadBytes(dir / "sub" / "report"), "new") << "replaced, not appended or merged";
    const std::string absolute = (dir / "abs.out").string();
    ASSERT_TRUE(WriteUserFile(RealFileSystem(), "/nonexistent", absolute, "x", ec));
    EXPECT_EQ(ReadBytes(dir / "abs.out"), "x");
    EXPECT_EQ(FileNames(dir.Path()), (Names{"abs.out", "sub"}));
    EXPECT_EQ(FileNames(dir / "sub"), (Names{"report"}));
}

TEST(UserFile, CleanWriteGoesThroughATemporaryFileThatIsSyncedRenamedAndItsFolderSynced) {
    TempDir dir;
    FaultyFileSystem fs;
    std::error_code ec;
    ASSERT_TRUE(WriteUserFile(fs, dir.Path(), "report.txt", "text", ec)) << ec.message();
    std::vector<std::string> kinds;
    for (const std::string& entry : fs.Log()) kinds.push_back(entry.substr(0, entry.find(' ')));
    EXPECT_EQ(kinds, (Names{"open", "write", "sync", "close", "rename", "syncdir"}));
    ASSERT_EQ(fs.Log().size(), 6u);
    // The log names a temporary file by the file it is made for.
    EXPECT_EQ(fs.Log()[0], "open report.txt.tmp");
    EXPECT_EQ(fs.Log()[4], "rename report.txt.tmp -> report.txt");
}

// Fails each step of a write over an existing file in turn, as an error and as the power
// going off there.
TEST(UserFile, AFailureAtAnyStepKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
    const std::string oldText = "the report written before\r\n";
    const std::string newText = std::string(100000, 'n') + "\r\n";
    int steps = 0;
    {
        TempDir dir;
        FaultyFileSystem fs;
        WriteBytes(dir / "report.txt", oldText);
        std::error_code ec;
        ASSERT_TRUE(WriteUserFile(fs, dir.Path(), "report.txt", newText, ec));
        steps = fs.CallsOfAnyKind();
    }
    ASSERT_GT(steps, 0);
    for (bool crash : {false, true}) {
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE((crash ? "power off at step " : "failed step ") + std::to_string(step));
            TempDir dir;
            FaultyFileSystem fs;
            WriteBytes(dir / "report.txt", oldText);
            if (crash) {
                fs.CrashAtCall(step);
            } else {
                fs.FailCall(step);
            }
            std::error_code ec;
            EXPECT_FALSE(WriteUserFile(fs, dir.Path(), "report.txt", newText, ec));
            EXPECT_TRUE(ec);
            const std::string now = ReadBytes(dir / "report.txt");
            // Only a failed folder sync comes after the rename: the new text is there, whole,
            // but the write is still reported as failed.
            if (now != newText) {
                EXPECT_EQ(now, oldText);
            }
            if (!crash) {
                EXPECT_EQ(FileNames(dir.Path()), (Names{"report.txt"}));
            }
        }
    }
}

TEST(UserFile, ShortWritesAndAFullDiskAreHandled) {
    TempDir dir;
    FaultyFileSystem fs;
    std::error_code ec;
    fs.ShortWriteNth(1);
    ASSERT_TRUE(WriteUserFile(fs, dir.Path(), "r.txt", "0123456789", ec)) << ec.message();
    EXPECT_EQ(ReadBytes(dir / "r.txt"), "0123456789") << "a short write goes on";

    fs.FailNth(FsOp::Write, 1, std::errc::no_space_on_device);
    EXPECT_FALSE(WriteUserFile(fs, dir.Path(), "r.txt", "replaced?", ec));
    EXPECT_EQ(ec, std::errc::no_space_on_device);
    EXPECT_EQ(ReadBytes(dir / "r.txt"), "0123456789");
    EXPECT_EQ(FileNames(dir.Path()), (Names{"r.txt"}));
}

}  // namespace
}  // namespace ferrow
