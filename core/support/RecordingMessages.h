#pragma once
// A Messages that records every text, question and beep, and answers from a
// script (then from a default). Used by the tests.

#include "support/Messages.h"

#include <deque>
#include <string>
#include <vector>

namespace tavo {

class RecordingMessages : public Messages {
public:
    struct Entry {
        enum Kind { Info, Question, BeepSound } kind;
        std::string text;
        Buttons buttons = Buttons::Ok;
        std::string place; // the line naming a file or folder, if any
    };

    // Answers given to the next questions, in order; afterwards the default.
    std::deque<Answer> script;
    // Used when the script is empty: the "positive" button of the question.
    bool answerPositive = true;

    std::vector<Entry> entries;
    int waitDepth = 0;
    int waitScopes = 0;

    void Inform(std::string_view text) override {
        entries.push_back({Entry::Info, std::string(text), Buttons::Ok, {}});
    }
    void InformAbout(std::string_view text, std::string_view place) override {
        entries.push_back({Entry::Info, std::string(text), Buttons::Ok, std::string(place)});
    }
    Answer Ask(std::string_view text, Buttons buttons) override {
        entries.push_back({Entry::Question, std::string(text), buttons, {}});
        if (!script.empty()) {
            Answer a = script.front();
            script.pop_front();
            return a;
        }
        const bool okKind = buttons == Buttons::Ok || buttons == Buttons::OkCancel;
        if (answerPositive) return okKind ? Answer::Ok : Answer::Yes;
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (buttons == Buttons::YesNo) return Answer::No;
        return Answer::Cancel;
    }
    void Beep() override { entries.push_back({Entry::BeepSound, {}, Buttons::Ok, {}}); }
    void BeginWait() override {
        ++waitDepth;
        ++waitScopes;
    }
    void EndWait() override { --waitDepth; }

    // The texts of informs and questions, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.kind != Entry::BeepSound) out.push_back(e.text);
        return out;
    }
    int Beeps() const {
        int n = 0;
        for (const auto& e : entries)
            n += e.kind == Entry::BeepSound;
        return n;
    }
    bool Said(std::string_view text) const {
        for (const auto& e : entries)
            if (e.kind != Entry::BeepSound && e.text == text) return true;
        return false;
    }
    void Clear() { entries.clear(); }
};

} // namespace tavo
