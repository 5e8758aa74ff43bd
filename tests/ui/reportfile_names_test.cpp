// The report disk file with names a user can type: hostile ones give an error, never a crash,
// and never leave a file behind, whole or partial.
#include <set>
#include <string>

#include "ui/output/reportwriter.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

// Takes the names of the folder's direct entries only. Comparing two such sets shows a file that
// was added or lost, but not a changed one.
std::set<std::string> Entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(ReportWriterTest, HostileNamesFailCleanly) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // Taken after "folder" is made, so that it counts as part of the expected state.
    const std::set<std::string> before = Entries(dir.Path());
    // The name with the NUL byte is given its length, 7; without it the string would end at "rep".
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
    };
    for (const Row& r : rows) {
        // New for each row, so an error from the row before cannot pass for this one's.
        std::error_code ec;
        EXPECT_FALSE(WriteReportFile(dir.Path(), r.name, "text", ec)) << r.what;
        EXPECT_TRUE(ec) << r.what;
        EXPECT_EQ(Entries(dir.Path()), before) << r.what;
    }
}

TEST(ReportWriterTest, OddButValidNamesAreUsedAsTyped) {
    TempDir dir;
    // The last literal is split because a hex escape would otherwise take the b as a further
    // digit. The byte FF is never valid in UTF-8.
    const std::string names[] = {"-", " ", "--5", "NaN", "r\xC3\xA9sum\xC3\xA9.txt", "a\xFF" "b"};
    for (const std::string& name : names) {
        std::error_code ec;
        ASSERT_TRUE(WriteReportFile(dir.Path(), name, "text", ec)) << name << ": " << ec.message();
        // The writer is expected to end the last line itself, with CR and LF.
        EXPECT_EQ(ReadBytes(dir / name), "text\r\n") << name;
    }
    EXPECT_EQ(Entries(dir.Path()).size(), std::size(names)) << "no temporary file left";
}

}  // namespace
}  // namespace ferrow::ui::testing
