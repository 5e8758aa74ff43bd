// Messages, questions and input boxes, as values and through one small interface: the desktop
// program shows message boxes, the command line writes to standard error, tests script answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrow {

enum class MessageIcon { None, Stop, Information, Question, Exclamation };

inline constexpr const char* kProgramTitle = "QFEN";

struct Message {
    std::string text;
    std::string title = kProgramTitle;
    MessageIcon icon = MessageIcon::None;

    static Message Plain(std::string text) {
        return Message{std::move(text), kProgramTitle, MessageIcon::None};
    }
    static Message Stop(std::string text, std::string title) {
        return Message{std::move(text), std::move(title), MessageIcon::Stop};
    }
    static Message Information(std::string text, std::string title) {
        return Message{std::move(text), std::move(title), MessageIcon::Information};
    }
    friend bool operator==(const Message&, const Message&) = default;
};

enum class Answer { Ok, Cancel, Yes, No, Retry, Ignore, Abort };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct Question {
    std::string text;
    std::string title = kProgramTitle;
    Buttons buttons = Buttons::OkCancel;
    MessageIcon icon = MessageIcon::None;
    // The button Enter presses; none given leaves it to the box (its first button).
    std::optional<Answer> defaultButton;
    friend bool operator==(const Question&, const Question&) = default;
};

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual void Show(const Message& message) = 0;
    virtual Answer Ask(const Question& question) = 0;
    // A one-line input box; nullopt when it was cancelled.
    virtual std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) = 0;
};

// Shows each message of a list in order.
inline void ShowAll(Prompter& prompter, const std::vector<Message>& messages) {
    for (const auto& m : messages) prompter.Show(m);
}

}  // namespace ferrow
