// A scripted platform layer for the widget tests: it records every message, answers questions
// and input boxes from queues, keeps clipboard, printer, launches and settings in memory, and
// runs modal windows through scripts instead of blocking. An unscripted question or input box
// fails the test rather than wait.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/platform/platform.h"

namespace ferrow::ui::testing {

class FakePlatform : public Platform {
  public:
    // --- Boxes ------------------------------------------------------------------------------
    std::vector<Message> messages;
    std::vector<Question> questions;
    std::deque<Answer> answers;
    struct InputCall {
        std::string prompt, title, defaultText;
    };
    std::vector<InputCall> inputCalls;
    std::deque<std::optional<std::string>> inputs;
    // When set, answers the questions instead of the queue (each is still recorded), so a test
    // can put them to the real message box and press a key there.
    std::function<Answer(const Question&)> asker;
    // When set, shows each message (still recorded) as well, so a test can put it in a real box.
    std::function<void(const Message&)> shower;

    void Show(const Message& message) override {
        messages.push_back(message);
        if (shower) shower(message);
    }
    Answer Ask(const Question& question) override {
        questions.push_back(question);
        if (asker) return asker(question);
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << question.text;
            return Answer::Cancel;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
        inputCalls.push_back({prompt, title, defaultText});
        if (inputs.empty()) {
            ADD_FAILURE() << "unscripted input box: " << prompt;
            return std::nullopt;
        }
        auto reply = inputs.front();
        inputs.pop_front();
        return reply;
    }

    // Folder choosers: the title and starting folder of each, answered from a queue.
    struct FolderCall {
        std::string title, start;
    };
    std::vector<FolderCall> folderCalls;
    std::deque<std::optional<std::string>> folders;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override {
        folderCalls.push_back({title, start});
        if (folders.empty()) {
            ADD_FAILURE() << "unscripted folder chooser: " << title;
            return std::nullopt;
        }
        auto reply = folders.front();
        folders.pop_front();
        return reply;
    }

    // --- Pointer and date -------------------------------------------------------------------
    Pointer pointer = Pointer::Default;
    int hourglassCount = 0;
    CivilDate today{2026, 12, 20};

    void SetPointer(Pointer p) override {
        if (p == Pointer::Hourglass && pointer != Pointer::Hourglass) ++hourglassCount;
        pointer = p;
    }
    CivilDate Today() override { return today; }

    // --- Clipboard --------------------------------------------------------------------------
    std::string clipboard;
    bool clipboardHasImage = false;
    int clipboardClears = 0;

    void ClipboardClear() override {
        ++clipboardClears;
        clipboard.clear();
        clipboardHasImage = false;
    }
    void ClipboardSetText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() override { return clipboard; }
    void ClipboardSetImage(const QImage& image) override { clipboardHasImage = !image.isNull(); }

    // --- Printer: every call as one line of a log ---------------------------------------------
    std::vector<std::string> printer;

    void PrinterSetFont(const std::string& name, double size) override {
        printer.push_back("font " + name + " " + std::to_string(static_cast<int>(size)));
    }
    void PrinterPrint(const std::string& text) override { printer.push_back("print " + text); }
    void PrinterNewPage() override { printer.push_back("newpage"); }
    void PrinterEndDoc() override { printer.push_back("enddoc"); }

    // --- Save-file dialogs: the names to answer, in order (nullopt: cancelled) -------------------
    struct SaveDialog {
        std::string title, suggested, filter;
    };
    std::vector<SaveDialog> saveDialogs;
    std::deque<std::optional<std::string>> saveNames;

    std::optional<std::string> SaveFileName(const std::string& title, const std::string& suggested,
                                            const std::string& filter) override {
        saveDialogs.push_back({title, suggested, filter});
        if (saveNames.empty()) {
            ADD_FAILURE() << "unscripted save dialog: " << title;
            return std::nullopt;
        }
        auto name = saveNames.front();
        saveNames.pop_front();
        return name;
    }

    // --- Open-file dialogs: the names to answer, in order (nullopt: cancelled) -----------------
    std::deque<std::optional<std::string>> openNames;

    std::optional<std::string> OpenFileName(const std::string& title, const std::string&,
                                            const std::string&) override {
        if (openNames.empty()) {
            ADD_FAILURE() << "unscripted open dialog: " << title;
            return std::nullopt;
        }
        auto name = openNames.front();
        openNames.pop_front();
        return name;
    }

    // --- Outside programs and settings --------------------------------------------------------
    int calculatorStarts = 0;
    int manualOpens = 0;
    std::map<std::string, std::string> settings;

    void StartCalculator() override { ++calculatorStarts; }
    void OpenManual() override { ++manualOpens; }
    std::string Setting(std::string_view key, std::string_view defaultValue) override {
        auto it = settings.find(std::string(key));
        return it == settings.end() ? std::string(defaultValue) : it->second;
    }
    void SetSetting(std::string_view key, std::string_view value) override {
        settings[std::string(key)] = std::string(value);
    }

    // --- Windows ------------------------------------------------------------------------------
    // Scripts for modal windows, by objectName, used in order. The window is shown while its
    // script runs; whatever it leaves visible is then hidden, as the user closing it would.
    using Script = std::function<void(QWidget&)>;
    std::map<std::string, std::deque<Script>> modalScripts;
    std::vector<std::string> modalShown;
    // Windows a script left open, which the fake then closed.
    std::vector<std::string> modalLeftOpen;
    std::vector<int> endStatuses;

    void OnModal(const std::string& window, Script script) {
        modalScripts[window].push_back(std::move(script));
    }
    void RunModal(QWidget& window) override {
        const std::string name = window.objectName().toStdString();
        modalShown.push_back(name);
        window.show();
        auto& queue = modalScripts[name];
        if (!queue.empty()) {
            Script script = std::move(queue.front());
            queue.pop_front();
            script(window);
        }
        if (window.isVisible()) {
            modalLeftOpen.push_back(name);
            window.hide();
        }
    }
    void EndProgram(int status) override { endStatuses.push_back(status); }

    // Texts of the messages shown, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        return texts;
    }
};

}  // namespace ferrow::ui::testing
