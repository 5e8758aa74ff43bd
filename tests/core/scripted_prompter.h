// A Prompter for tests: records every message and question shown and answers questions and
// input boxes from queues, so no test ever waits for a person.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "text/prompter.h"

namespace ferrow::testing {

class ScriptedPrompter : public Prompter {
  public:
    // Answers given once the queue is empty (Cancel gives up every disk error).
    explicit ScriptedPrompter(Answer whenEmpty = Answer::Cancel) : whenEmpty_(whenEmpty) {}

    void QueueAnswer(Answer a) { answers_.push_back(a); }
    void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }

    void Show(const Message& message) override { messages.push_back(message); }
    Answer Ask(const Question& question) override {
        questions.push_back(question);
        if (answers_.empty()) return whenEmpty_;
        Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
        inputPrompts.push_back(prompt);
        (void)title;
        if (inputs_.empty()) return defaultText;
        auto text = inputs_.front();
        inputs_.pop_front();
        return text;
    }

    // Texts of the messages shown, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        return texts;
    }
    std::size_t UnusedAnswers() const { return answers_.size(); }
    void Clear() {
        messages.clear();
        questions.clear();
        inputPrompts.clear();
    }

    std::vector<Message> messages;
    std::vector<Question> questions;
    std::vector<std::string> inputPrompts;

  private:
    Answer whenEmpty_;
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> inputs_;
};

}  // namespace ferrow::testing
