#pragma once
// The program's own copy buffer (one block text and one label for every
// workbook, kept until the program ends) and the clipboard it shares plain
// text with other programs through.

#include <string>
#include <string_view>

namespace tavo {

struct CopyBuffer {
    std::string text;  // a block as the grid's "Clip" gives it
    std::string label; // the row-0 label of the column last copied by Copy column
};

CopyBuffer& ProgramCopyBuffer();

// The system clipboard, plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool HasText() const = 0;
    virtual std::string Text() const = 0;
    // Empties the clipboard, then puts the text on it.
    virtual void SetText(std::string_view text) = 0;
};

// A clipboard that lives in memory: tavo-batch's, and the tests'.
class MemoryClipboard : public Clipboard {
public:
    bool HasText() const override { return hasText_; }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        text_.assign(text);
        hasText_ = true;
    }
    void Clear() {
        text_.clear();
        hasText_ = false;
    }

private:
    std::string text_;
    bool hasText_ = false;
};

} // namespace tavo
