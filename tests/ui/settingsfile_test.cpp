// The settings file read without Qt gives back what QSettings itself wrote, and lies where
// QSettings("Ferrowick", "Ferrowick") keeps it.
#include "storage/settingsfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <optional>
#include <string>

#include "storage/database.h"  // RealFileSystem
#include "storage/datafolder.h"
#include "ui/mainmenu/windowsize.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

// The environment as the program reads it; an unset variable is empty.
std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    // std::string must not be built from a null pointer, which is what getenv returns for an unset
    // name.
    return value ? value : "";
}

// The name becomes the end of the test's name, so gtest wants it unique and made of letters,
// digits and underscores only.
struct OwnerCase {
    const char* name;
    std::string owner;  // UTF-8
};

class SettingsRoundTrip : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(SettingsRoundTrip, ReadsWhatQSettingsWrote) {
    TempDir dir;
    const std::filesystem::path file = dir / "Ferrowick.conf";
    {
        // The inner block destroys the QSettings object before the file is read, so the reader
        // works from what is on disk and not from anything still held in memory.
        QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
        settings.setValue("calculator", "gnome-calculator, --mode=basic");
        settings.setValue("owner", QString::fromStdString(GetParam().owner));
        // The same key in another section: a reader that matched on the key alone and ignored the
        // [Window] heading could return this value.
        settings.setValue("Window/owner", "not the owner");
        // Writes the pending values out now; status() is asked afterwards so that a failed write
        // stops the test here, not as a puzzling mismatch below.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    // A key that is not found reads as nullopt, which equals no string, so this also demands that
    // the key was found.
    EXPECT_EQ(ReadSettingsValue(RealFileSystem(), file, "owner"), GetParam().owner)
        << ReadBytes(file);
}

// In HexDigitAfterEscape the literal is split because a C++ hex escape takes every hex digit that
// follows: "\x01abc" in one piece would be a single escape, not the character 1 followed by abc.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRoundTrip,
    ::testing::Values(OwnerCase{"Plain", "Jane Doe"}, OwnerCase{"Empty", ""},
                      OwnerCase{"CommaAndSemicolon", "Smith, Jane; Esq."},
                      OwnerCase{"OuterBlanks", "  Jane  "},
                      OwnerCase{"QuotesAndBackslashes", "\"Big\" J\\D"},
                      OwnerCase{"LeadingAt", "@home"}, OwnerCase{"Equals", "a=b"},
                      OwnerCase{"ControlCharacters", "tab\there\nnew line\x01"},
                      OwnerCase{"NonAscii", "Jos\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC 5"},
                      OwnerCase{"HexDigitAfterEscape",
                                "\x01"
                                "abc"},
                      OwnerCase{"BracketsAndHash", "[General] #1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The main window's size goes in beside the settings the command line reads, as plain text:
// the command line's reader still finds the owner and the folder, and reads the size back as
// the desktop program wrote it. A file written before the size was kept reads as before.
TEST(SettingsWithWindowSize, KeepTheFileReadableWithoutQt) {
    TempDir dir;
    const std::filesystem::path older = dir / "older.conf";
    const std::filesystem::path newer = dir / "newer.conf";
    for (const auto& file : {older, newer}) {
        QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
        settings.setValue(kOwnerSetting, "Smith, Jane");
        settings.setValue(kDataFolderSetting, "/home/jane/loans");
        if (file == newer)
            settings.setValue(
                kWindowSizeSetting,
                QString::fromStdString(WindowPlaceText(WindowPlace{QSize(1024, 700), true})));
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    for (const auto& file : {older, newer}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(ReadSettingsValue(RealFileSystem(), file, kOwnerSetting), "Smith, Jane");
        EXPECT_EQ(ReadSettingsValue(RealFileSystem(), file, kDataFolderSetting),
                  "/home/jane/loans");
    }
    // A missing key is told apart from an empty value, which is how a file without a size is
    // recognised.
    EXPECT_EQ(ReadSettingsValue(RealFileSystem(), older, kWindowSizeSetting), std::nullopt);
    const auto size = ReadSettingsValue(RealFileSystem(), newer, kWindowSizeSetting);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, "1024x700 maximized") << ReadBytes(newer);
    // The second argument differs from the stored 1024 by 700, so the expected place can only have
    // come from the text.
    EXPECT_EQ(ParseWindowPlace(*size, QSize(602, 398)), (WindowPlace{QSize(1024, 700), true}));
}

TEST(SettingsFilePath, IsWhereQtKeepsTheApplicationsSettings) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before the loop, since setenv and unsetenv may invalidate the pointer from getenv;
    // afterwards saved serves only to tell whether the variable was set.
    const std::string restore = saved ? saved : "";
    // In test mode Qt answers with a separate test location and ignores XDG_CONFIG_HOME, so the
    // comparison needs it off.
    QStandardPaths::setTestModeEnabled(false);
    for (const char* config : {"/tmp/ferrowick-config-a", ""}) {
        SCOPED_TRACE(config);
        if (*config) {
            setenv("XDG_CONFIG_HOME", config, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        // Asked inside the loop, after the variable has changed, so that Qt and SettingsFilePath
        // see the same environment.
        const QString qt = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           "/Ferrowick/Ferrowick.conf";
        EXPECT_EQ(SettingsFilePath(EnvText("XDG_CONFIG_HOME"), EnvText("HOME")).string(),
                  qt.toStdString());
    }
    QStandardPaths::setTestModeEnabled(true);
    // If the variable was unset at the start nothing needs doing, because the last pass of the
    // loop has unset it; the empty entry must therefore stay last.
    if (saved) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
}

}  // namespace
}  // namespace ferrow::ui::testing
