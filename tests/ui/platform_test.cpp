// The real platform layer, in the parts that need no user: settings, clipboard line ends, the
// pointer, modal display of a window that hides itself, the manual's place and the calculator
// search (whose message is caught instead of shown).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "ui/platform/qtplatform.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

// Messages are caught here rather than shown in a box nobody would close.
class CaughtQtPlatform : public QtPlatform {
  public:
    std::vector<Message> messages;
    void Show(const Message& message) override { messages.push_back(message); }
};

TEST(QtPlatformTest, SettingsRoundTrip) {
    QtPlatform platform;
    platform.SetSetting("owner", "Ann & Bob Smith");
    EXPECT_EQ(platform.Setting("owner", ""), "Ann & Bob Smith");
    EXPECT_EQ(platform.Setting("no such key", "fallback"), "fallback");
    platform.SetSetting("owner", "");
    EXPECT_EQ(platform.Setting("owner", "x"), "");
}

TEST(QtPlatformTest, ClipboardGetsNativeLineEnds) {
    QtPlatform platform;
    platform.ClipboardSetText("line 1\r\nline 2\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "line 1\nline 2\n");
    platform.ClipboardClear();
    EXPECT_EQ(platform.ClipboardText(), "");
}

TEST(QtPlatformTest, HourglassAndDefaultPointer) {
    QtPlatform platform;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    platform.SetPointer(Pointer::Hourglass);
    platform.SetPointer(Pointer::Hourglass);  // a second hourglass is the same one
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    platform.SetPointer(Pointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtPlatformTest, RunModalReturnsWhenTheWindowHides) {
    QtPlatform platform;
    QWidget plain;
    QTimer::singleShot(0, &plain, [&plain] {
        EXPECT_TRUE(plain.isVisible());
        EXPECT_TRUE(plain.isModal());
        plain.hide();
    });
    platform.RunModal(plain);
    EXPECT_FALSE(plain.isVisible());
    EXPECT_FALSE(plain.isModal()) << "modal only while it is shown that way";

    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.hide(); });
    platform.RunModal(dialog);
    EXPECT_FALSE(dialog.isVisible());
}

// The box's own Enter key answers with the question's default button (Cancel for a purge).
struct DefaultButtonCase {
    const char* name;
    Buttons buttons;
    std::optional<Answer> defaultButton;
    Answer enter;  // what Enter answers
};

void PrintTo(const DefaultButtonCase& c, std::ostream* os) { *os << c.name; }

class DefaultButtonTest : public ::testing::TestWithParam<DefaultButtonCase> {};

TEST_P(DefaultButtonTest, EnterAnswersWithTheDefaultButton) {
    QtPlatform platform;
    Question q;
    q.text = "Delete?";
    q.buttons = GetParam().buttons;
    q.defaultButton = GetParam().defaultButton;
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(platform.Ask(q), GetParam().enter);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, DefaultButtonTest,
    ::testing::Values(
        DefaultButtonCase{"OkCancelWithCancel", Buttons::OkCancel, Answer::Cancel, Answer::Cancel},
        DefaultButtonCase{"OkCancelUnset", Buttons::OkCancel, std::nullopt, Answer::Ok},
        DefaultButtonCase{"YesNoWithNo", Buttons::YesNo, Answer::No, Answer::No},
        DefaultButtonCase{"YesNoCancelWithYes", Buttons::YesNoCancel, Answer::Yes, Answer::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtPlatformTest, ManualIsFoundBesideTheSources) {
    const std::optional<QString> manual = FindManual();
    ASSERT_TRUE(manual.has_value());
    EXPECT_TRUE(QFileInfo(*manual).isFile());
    EXPECT_TRUE(manual->endsWith("/manual.html"));
}

// PATH limited to a folder of our own for one test.
class ScopedPath {
  public:
    explicit ScopedPath(const std::string& path) : old_(qgetenv("PATH")) {
        qputenv("PATH", path.c_str());
    }
    ~ScopedPath() { qputenv("PATH", old_); }

  private:
    QByteArray old_;
};

TEST(QtPlatformTest, CalculatorSearchNamesWhatItTried) {
    TempDir empty;
    ScopedPath path(empty.Path().string());
    CaughtQtPlatform platform;
    platform.SetSetting(kCalculatorSetting, "");
    platform.StartCalculator();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "No desktop calculator could be started. Tried: gnome-calculator, kcalc, galculator, "
              "qalculate-gtk, mate-calc, xcalc.");
}

TEST(QtPlatformTest, CalculatorIsTheFirstOneOnThePath) {
    TempDir bin;
    const auto marker = bin / "started";
    for (const char* name : {"galculator", "xcalc"}) {
        const auto script = bin / name;
        // Written whole, then renamed, so that the mark never shows half-written.
        std::ofstream(script) << "#!/bin/sh\necho " << name << " > '" << marker.string()
                              << ".part' && mv '" << marker.string() << ".part' '"
                              << marker.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    ScopedPath path(bin.Path().string() + ":/usr/bin:/bin");
    CaughtQtPlatform platform;
    platform.SetSetting(kCalculatorSetting, "");
    platform.StartCalculator();
    EXPECT_TRUE(platform.messages.empty());
    // The program does not wait for the calculator; wait here for its mark, up to 10 s.
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(marker) && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    EXPECT_EQ(ReadBytes(marker), "galculator\n");
}

}  // namespace
}  // namespace ferrow::ui::testing
