#pragma once
// The program's own copy buffer (one block text and one label for every
// workbook, kept until the program ends) and the clipboard it shares plain
// text with other programs through.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

struct CopyBuffer {
    std::string text;  // a block as the grid's "Clip" gives it
    std::string label; // the row-0 label of the column last copied by Copy column
    // The look-ahead marks of the text's columns, from its first on: a
    // paste marks the columns the data lands in.
    std::vector<bool> lookAhead = {};
    // How many rows ahead each of those columns reads, when known (a
    // label's horizon; 0 when not): it goes with the mark.
    std::vector<std::int32_t> lookAheadRows = {};

    // The text a copy last put on the clipboard, known by its size and a
    // hash (not kept twice), with the marks of its columns: pasting that
    // same text back brings them along. Other programs' text has none.
    void NoteClipboard(std::string_view clip, std::vector<bool> marks,
                       std::vector<std::int32_t> rows = {});
    // The marks of a clipboard text, when it is the one noted; else none.
    std::vector<bool> ClipboardMarks(std::string_view clip) const;
    std::vector<std::int32_t> ClipboardMarkRows(std::string_view clip) const;

    struct ClipboardNote {
        bool noted = false;
        std::size_t size = 0, hash = 0;
        std::vector<bool> marks;
        std::vector<std::int32_t> rows;
    } clipboardNote = {};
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
