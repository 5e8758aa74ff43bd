// Reading the desktop program's settings file without Qt: hand-written INI texts in the forms
// QSettings writes (the widget tests check a file QSettings itself wrote), and the file's place.
#include "storage/settingsfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <optional>
#include <string>

#include "storage/filesystem.h"
#include "storage_fixture.h"

namespace ferrow::testing {
namespace {

// One row: the file's full text, the key to look up and the result expected. In value, nullopt
// means the lookup finds no text, which differs from an empty string: "owner=" gives "", while a
// file without the key gives nullopt.
struct IniCase {
    const char* name;
    const char* text;  // the whole file
    const char* key;
    std::optional<std::string> value;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// IniCase; without it a failing row would be printed as raw bytes.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest takes only letters, digits and underscores in parameter names, so every other
// character becomes an underscore: "quoted for ; and =" turns into "quoted_for___and__". The
// results must stay unique, so two row names may not differ in punctuation alone.
std::string RowName(const ::testing::TestParamInfo<IniCase>& info) {
    std::string name;
    // isalnum is undefined for negative values other than EOF, and plain char may be signed, hence
    // the cast.
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Doubled backslashes put a single one into the file, so "\\x20ac" is the escape \x20ac there, and
// U+20AC is expected back as the three UTF-8 bytes e2 82 ac. The "hex escape" row splits its
// expected literal because the compiler would otherwise take the A as a further hex digit of \x1f.
const IniCase kIniCases[] = {
    {"plain", "[General]\nowner=Ann Smith\n", "owner", "Ann Smith"},
    {"absent key", "[General]\nowner=Ann\n", "dataFolder", std::nullopt},
    {"empty file", "", "owner", std::nullopt},
    {"empty value", "[General]\nowner=\n", "owner", ""},
    {"CR LF line ends", "[General]\r\nowner=Ann\r\nother=1\r\n", "owner", "Ann"},
    {"blanks around key and value", "[General]\n  owner  =  Ann  \n", "owner", "Ann"},
    {"quoted for blanks at the ends", "[General]\nowner=\" Ann \"\n", "owner", " Ann "},
    {"quoted for a comma", "[General]\nowner=\"Smith, Ann\"\n", "owner", "Smith, Ann"},
    {"quoted for ; and =", "[General]\nowner=\"a;b=c\"\n", "owner", "a;b=c"},
    {"escaped quote and backslash", "[General]\nowner=say \\\"hi\\\" \\\\ back\n", "owner",
     "say \"hi\" \\ back"},
    {"escaped controls", "[General]\nowner=a\\tb\\nc\n", "owner", "a\tb\nc"},
    {"hex escape", "[General]\nowner=\\x1f\\x41\n", "owner",
     "\x1f"
     "A"},
    {"hex escape of a code unit", "[General]\nowner=\\x20ac\n", "owner", "\xe2\x82\xac"},
    {"octal escape", "[General]\nowner=\\101x\n", "owner", "Ax"},
    {"UTF-8 as written", "[General]\nowner=J\xc3\xb6rg M\xc3\xbcller\n", "owner",
     "J\xc3\xb6rg M\xc3\xbcller"},
    {"doubled @ for a leading @", "[General]\nowner=@@home\n", "owner", "@home"},
    {"invalid variant", "[General]\nowner=@Invalid()\n", "owner", std::nullopt},
    {"list is no text", "[General]\nowner=a, b\n", "owner", std::nullopt},
    {"other section", "[Window]\nowner=Ann\n", "owner", std::nullopt},
    {"%General is a group named General", "[%General]\nowner=Ann\n", "owner", std::nullopt},
    {"key before any section", "owner=Ann\n[Window]\nowner=Bob\n", "owner", "Ann"},
    {"General after another section", "[Window]\nowner=Bob\n\n[General]\nowner=Ann\n", "owner",
     "Ann"},
    {"comment lines", "[General]\n; owner=Bob\n# owner=Eve\nowner=Ann\n", "owner", "Ann"},
    {"last entry wins", "[General]\nowner=Bob\nowner=Ann\n", "owner", "Ann"},
    {"key with an escaped blank", "[General]\nmy%20key=v\n", "my key", "v"},
    {"key with a slash", "[General]\na\\b=v\n", "a/b", "v"},
    {"keys are case sensitive", "[General]\nOwner=Bob\n", "owner", std::nullopt},
    // The line end goes; the blanks on both sides of it stay.
    {"continued line", "[General]\nowner=Ann \\\n  Smith\n", "owner", "Ann   Smith"},
    {"path with blanks", "[General]\ndataFolder=/home/ann/My Loans\n", "dataFolder",
     "/home/ann/My Loans"},
    {"no line end at the end", "[General]\nowner=Ann", "owner", "Ann"},
};

class IniTest : public ::testing::TestWithParam<IniCase> {};

// Each row writes its text to a real file in its own temporary folder and reads it back through
// PosixFileSystem. Comparing optionals keeps a missing value apart from an empty one.
TEST_P(IniTest, ReadsTheValueAsQSettingsWould) {
    const IniCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / "Ferrowick.conf", c.text);
    PosixFileSystem fs;
    EXPECT_EQ(ReadSettingsValue(fs, dir / "Ferrowick.conf", c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(Settings, IniTest, ::testing::ValuesIn(kIniCases), RowName);

TEST(SettingsFile, AMissingOrUnreadableFileHasNoValue) {
    TempDir dir;
    PosixFileSystem fs;
    EXPECT_EQ(ReadSettingsValue(fs, dir / "none.conf", "owner"), std::nullopt);
    // A folder exists under the name asked for but has no contents to read, so this covers a
    // failing read rather than a missing path.
    std::filesystem::create_directory(dir / "folder.conf");
    EXPECT_EQ(ReadSettingsValue(fs, dir / "folder.conf", "owner"), std::nullopt);
}

// The first argument is the configuration folder, the second the home folder, whose .config is
// used when the first is empty or not absolute.
TEST(SettingsFile, LivesInTheUsersConfigurationFolder) {
    EXPECT_EQ(SettingsFilePath("/cfg", "/home/ann"), "/cfg/Ferrowick/Ferrowick.conf");
    EXPECT_EQ(SettingsFilePath("", "/home/ann"), "/home/ann/.config/Ferrowick/Ferrowick.conf");
    EXPECT_EQ(SettingsFilePath("relative/cfg", "/home/ann"),
              "/home/ann/.config/Ferrowick/Ferrowick.conf");
}

}  // namespace
}  // namespace ferrow::testing
