/*
 * Holds the one program-wide copy buffer and ties column marks to a clipboard text by size and
 * hash, so that they come back only for a text matching both.
 */
#include "editing/CopyBuffer.h"

#include <functional>

namespace tavo {

CopyBuffer& ProgramCopyBuffer() {
    static CopyBuffer buffer;
    return buffer;
}

void CopyBuffer::NoteClipboard(std::string_view clip, std::vector<bool> marks,
                               std::vector<std::int32_t> rows) {
    clipboardNote.noted = true;
    clipboardNote.size = clip.size();
    clipboardNote.hash = std::hash<std::string_view>{}(clip);
    clipboardNote.marks = std::move(marks);
    clipboardNote.rows = std::move(rows);
}

std::vector<bool> CopyBuffer::ClipboardMarks(std::string_view clip) const {
    const ClipboardNote& n = clipboardNote;
    if (!n.noted || clip.size() != n.size || std::hash<std::string_view>{}(clip) != n.hash)
        return {};
    return n.marks;
}

std::vector<std::int32_t> CopyBuffer::ClipboardMarkRows(std::string_view clip) const {
    // The marks decide: a mismatch, or a note without marks, gives no rows either, even if rows
    // were noted.
    if (ClipboardMarks(clip).empty()) return {};
    return clipboardNote.rows;
}

} // namespace tavo
