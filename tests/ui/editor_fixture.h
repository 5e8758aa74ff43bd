// Shared set-up for the record editor and prepayment detail tests: a main window on a data
// directory of known records, and small helpers that reach the editor's controls by name and
// read records and detail files back from disk.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "storage/datafiles.h"
#include "text/textconv.h"
#include "ui/datarec/datarec.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {

// Each line of a text as it is in the file, CR LF visible, so a failing comparison shows the
// first line that differs and where.
inline std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        std::string line = text.substr(start, end - start);
        std::string shown;
        for (char c : line)
            shown += c == '\r'   ? std::string("\\r")
                     : c == '\n' ? std::string("\\n")
                                 : std::string(1, c);
        lines.push_back(shown);
        start = end;
    }
    return lines;
}

inline ::testing::AssertionResult SameFileText(const std::string& expected,
                                               const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    const auto want = FileLines(expected), got = FileLines(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(none)";
        const std::string g = i < got.size() ? got[i] : "(none)";
        if (w != g) {
            return ::testing::AssertionFailure() << "line " << i + 1 << " differs:\n  expected \""
                                                 << w << "\"\n  actual   \"" << g << "\"";
        }
    }
    return ::testing::AssertionFailure() << "texts differ";
}

class EditorTest : public MainMenuTest {
  protected:
    // Ferrow.dat of `loans` (SerialNo set from the position), their detail files made fresh,
    // and the Pointer file naming the last of them, then the main window opened on it.
    void OpenWith(std::vector<LoanRecord> loans) {
        std::string bytes;
        for (std::size_t i = 0; i < loans.size(); ++i) {
            loans[i].SerialNo = static_cast<std::int32_t>(i + 1);
            const RecordBytes b = EncodeRecord(loans[i]);
            bytes.append(b.data(), b.size());
        }
        WriteBytes(dir / kLoanDataFile, bytes);
        WriteBytes(dir / kPointerFile, NumberToText(static_cast<int>(loans.size())) + "\r\n");
        Open({}, false);
        platform.messages.clear();
    }
    void OpenWithTitles(const std::vector<std::string>& titles) {
        std::vector<LoanRecord> loans;
        for (std::size_t i = 0; i < titles.size(); ++i)
            loans.push_back(Loan(static_cast<int>(i) + 1, titles[i]));
        OpenWith(loans);
        for (std::size_t i = 1; i <= titles.size(); ++i)
            WriteBytes(dir / DetailFileName(static_cast<int>(i)), "detail " + std::to_string(i));
    }

    // The prepayment table record n of the Working file names, as its file holds it; empty
    // when the file is not there.
    std::string TableOf(int n) {
        const std::string working = ReadBytes(dir / kWorkingFile);
        const std::size_t at = static_cast<std::size_t>(n - 1) * kRecordSize;
        if (working.size() < at + kRecordSize) return "(no record " + std::to_string(n) + ")";
        RecordBytes bytes;
        std::copy_n(working.data() + at, kRecordSize, bytes.data());
        const std::filesystem::path file = dir / DecodeRecord(bytes).PrepayFileName.Trimmed();
        return std::filesystem::is_regular_file(file) ? ReadBytes(file) : std::string();
    }

    DataRec& Editor() { return menu->Editor(); }
    template <typename T>
    T* In(QWidget& window, const char* name) {
        T* w = window.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Box(const char* name) { return In<QLineEdit>(Editor(), name); }
    std::string BoxText(const char* name) { return Box(name)->text().toStdString(); }
    void Type(const char* name, const std::string& text) {
        Box(name)->setText(QString::fromStdString(text));
    }
    void Press(const char* name) { Click(Editor(), name); }
    QComboBox* List(const char* name) { return In<QComboBox>(Editor(), name); }
    std::string Selected(const char* name) { return List(name)->currentText().toStdString(); }

    // The editor on record n, opened the way Go To opens it.
    void GoTo(int n) {
        platform.inputs.push_back(std::to_string(n));
        Trigger("EditGoTo");
        ASSERT_TRUE(Editor().isVisible());
    }

    // Record n of the Working file as it is on disk.
    LoanRecord OnDisk(int n) {
        const std::string bytes = ReadBytes(dir / kWorkingFile);
        const std::size_t at = static_cast<std::size_t>(n - 1) * kRecordSize;
        RecordBytes b{};
        EXPECT_LE(at + kRecordSize, bytes.size())
            << "record " << n << " is not in the Working file";
        if (at + kRecordSize <= bytes.size()) std::copy_n(bytes.data() + at, kRecordSize, b.data());
        return DecodeRecord(b);
    }
    std::size_t RecordsOnDisk() { return ReadBytes(dir / kWorkingFile).size() / kRecordSize; }
};

}  // namespace ferrow::ui::testing
