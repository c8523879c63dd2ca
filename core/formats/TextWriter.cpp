#include "formats/TextWriter.h"

#include "formats/FileTypes.h"
#include "formats/TextReaders.h"
#include "shell/AtomicFile.h"

#include <cstdio>
#include <new>
#include <unistd.h>

namespace tavo {
namespace {

constexpr std::string_view kEol = "\r\n";

bool IsMissing(std::string_view cell) {
    return cell.empty() || cell[0] == 'e' || cell[0] == '?';
}

void AppendLower(std::string& out, std::string_view text) {
    for (char c : text) out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
}

std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void AppendHeader(std::string& out, const Workbook& wb, const WriteOptions& options,
                  std::int32_t n, bool combine) {
    const ColumnRoles& roles = wb.roles;
    char buf[256];
    if (wb.fileType == kFileSynaptrix) {
        // The file's own header, as read: its first six rows.
        for (std::int32_t r = 0; r < 6; ++r) {
            out.append(wb.header.Cell(r, 0));
            out.push_back('\t');
            out.append(wb.header.Cell(r, 1));
            out.append(kEol);
        }
    } else {
        int date, target;
        long columns;
        if (combine) {
            columns = static_cast<long>(n) - 1;
            date = 1;
            target = roles[kRoleClose] >= 0 ? roles[kRoleClose] : 2;
        } else {
            columns = n;
            date = roles[kRoleDate] >= 0   ? roles[kRoleDate] + 1
                   : roles[kRoleTime] >= 0 ? roles[kRoleTime] + 1
                                           : 0;
            target = roles[kRoleClose] >= 0 ? roles[kRoleClose] + 1 : date + 1;
        }
        out.append("TITLE\t").append(wb.title).append(kEol);
        out.append("TYPE\tTIME").append(kEol);
        std::snprintf(buf, sizeof buf, "COLUMNS\t%ld", columns);
        out.append(buf).append(kEol);
        std::snprintf(buf, sizeof buf, "DATE\t%d", date);
        out.append(buf).append(kEol);
        std::snprintf(buf, sizeof buf, "TARGET\t%d", target);
        out.append(buf).append(kEol);
    }
    const FileTypeInfo* source = FindFileType(options.currentFileType);
    const std::string_view name = source ? source->commentName : std::string_view("ascii");
    const std::tm tm = options.time ? *options.time : LocalNow();
    std::snprintf(buf, sizeof buf, "COMMENT\tfrom %.*s file, %02d/%02d/%02d, %02d%02dhr",
                  static_cast<int>(name.size()), name.data(), tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year, tm.tm_hour, tm.tm_min);
    out.append(buf);
    if (combine) out.append(kEol).append("COMMENT\tthe date and time have been combined into 1 column");
}

} // namespace

std::string TextFileBytes(const Workbook& wb, const WriteOptions& options, Messages& messages) {
    const std::int16_t type = options.outputType;
    const std::int32_t n = wb.lastUsedColumn > 0 ? wb.lastUsedColumn : 0;
    const std::int32_t dateRole = wb.roles[kRoleDate];
    char mark = '0';
    bool combine = false;
    std::string out;

    if (type == kFileSynaptrix) {
        if (wb.roles[kRoleDate] >= 0 && wb.roles[kRoleTime] >= 0)
            combine = messages.Ask(kCombineQuestion, Buttons::YesNo) == Answer::Yes;
        AppendHeader(out, wb, options, n, combine);
    }

    // Reserve roughly what the cells hold, so that a long table is built
    // without repeated copying.
    std::size_t estimate = out.size() + 64;
    for (std::int32_t r = 0; r < wb.rowCount; r += 97)
        for (std::int32_t c = 1; c <= n; ++c) estimate += (wb.data.Cell(r, c).size() + 1) * 97;
    out.reserve(estimate + static_cast<std::size_t>(wb.rowCount) * 2);

    if (type == kFileBrainMaker || type == kFileSynaptrix) {
        if (type == kFileSynaptrix) out.append(kEol).append("LABEL").append(kEol);
        for (std::int32_t j = 0; j < n; ++j) {
            AppendLower(out, wb.data.Cell(0, j + 1));
            out.push_back(combine && j == dateRole ? ':' : '\t');
        }
        out.append(kEol);
        if (type == kFileSynaptrix) {
            out.append("DATA").append(kEol);
            mark = '?';
        }
    }

    for (std::int32_t k = 1; k < wb.rowCount; ++k) {
        const std::size_t start = out.size();
        std::int32_t missing = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::string_view cell = wb.data.Cell(k, j + 1);
            if (IsMissing(cell)) {
                out.push_back(mark);
                ++missing;
            } else {
                out.append(cell);
            }
            out.push_back(combine && j == dateRole ? ':' : '\t');
        }
        const bool isVoid = combine ? missing >= n - 1 : missing == n;
        if (isVoid)
            out.resize(start);
        else
            out.append(kEol);
    }
    return out;
}

bool WriteTextFile(const Workbook& workbook, const WriteOptions& options,
                   const std::filesystem::path& path, Messages& messages) {
    WaitScope wait(messages);
    // A target that exists but may not be written is refused as before,
    // even though the rename beside it could replace it.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        messages.Inform(kCannotOpenFile);
        return false;
    }
    std::string bytes;
    try {
        bytes = TextFileBytes(workbook, options, messages);
    } catch (const std::bad_alloc&) {
        messages.Inform("Not enough memory to write the file.  The file was not saved.");
        return false;
    }
    std::string error;
    if (WriteFileAtomically(path, bytes, &error)) return true;
    if (error.rfind("cannot create", 0) == 0)
        messages.Inform(kCannotOpenFile);
    else
        messages.Inform("Error - The file could not be written (" + error +
                        ").  Any earlier file is unchanged.");
    return false;
}

std::optional<SavePlan> PlanSave(const Workbook& workbook, std::int16_t& currentFileType,
                                 Messages& messages) {
    if (!IsWritableType(workbook.fileType)) {
        messages.Inform(kSelectSaveType);
        messages.Beep();
        return std::nullopt;
    }
    currentFileType = workbook.fileType;
    return PlanSaveAs(workbook.fileType);
}

SavePlan PlanSaveAs(std::int16_t outputType) {
    const FileTypeInfo* t = FindFileType(outputType);
    SavePlan plan;
    plan.outputType = outputType;
    if (t) {
        plan.filter = t->saveFilter;
        plan.directory = t->directory;
    }
    return plan;
}

std::string SuggestedSaveName(const Workbook& workbook) {
    std::string name = workbook.fileName;
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name == "." || name == "..") name.clear();
    return name;
}

} // namespace tavo
