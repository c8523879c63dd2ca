/*
 * Keeps the state behind a file-choosing dialog and turns the chosen entry into a load request.
 * Open comes first: it fills listing_, whose count limits what can be selected and whose
 * masterEntries tells which of two files an entry came from. Ok checks the row count, reads the
 * chosen record again from disk through FillFromMaster, and updates the shared settings after that
 * has worked.
 */
#include "formats/DataBrowser.h"

#include "formats/FileTypes.h"
#include "formats/MbfBytes.h"
#include "support/TextCase.h"

#include <cstdio>
#include <cstdlib>

namespace tavo {
namespace {

std::string_view TitleTag(std::int16_t fileType) {
    const FileTypeInfo* t = FindFileType(fileType);
    return t ? t->titleTag : std::string_view();
}

// A type that is unknown or names no master file falls back to "MASTER".
std::string MasterName(std::int16_t fileType) {
    const FileTypeInfo* t = FindFileType(fileType);
    return std::string(t && !t->masterFile.empty() ? t->masterFile : "MASTER");
}

// The rows edit read as "%ld" from its first 7 characters; text that is
// no number reads as 0 rather than silently keeping an older count.
std::int32_t ParseRows(std::string_view text) {
    // Seven characters hold at most 9999999, so the sum below cannot overflow 32 bits.
    text = text.substr(0, 7);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int32_t value = 0;
    // Stops at the first character that is no digit: " 12abc" reads as 12, and a lone "-" as 0.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    return negative ? -value : value;
}

} // namespace

// A tab gives at least one blank and then fills up to the next multiple of tabStop, which must not
// be 0. With stops of 8, "ab" and a tab take 6 blanks, while a tab already at column 8 takes 8.
std::string ExpandTabs(std::string_view line, int tabStop) {
    std::string out;
    for (char c : line) {
        if (c == '\t') {
            do
                out += ' ';
            while (out.size() % static_cast<std::size_t>(tabStop) != 0);
        } else {
            out += c;
        }
    }
    return out;
}

std::string FoldBlanks(std::string_view line) {
    std::string out;
    bool inRun = false;
    for (char c : line) {
        if (c == '\n') break;
        if (c == ' ' || c == '\t') {
            // Only the first blank of a run is written, a leading run included: "A", blank, tab,
            // "B" becomes "A B".
            if (!inRun) out += ' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

// The settings and messages are held by reference and must outlive the browser. The options are
// copied, so clicks leave the settings alone until Ok succeeds.
DataBrowser::DataBrowser(std::int16_t fileType, std::filesystem::path directory, Settings& settings,
                         bool stepMessages, Messages& messages)
    : fileType_(fileType), directory_(std::move(directory)), settings_(settings),
      stepMessages_(stepMessages), messages_(messages), displayCharts_(settings.displayCharts != 0),
      loadAll_(settings.loadAll != 0) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(settings.rowsToLoad));
    rowsText_ = buf;
}

bool DataBrowser::Open() {
    // Cleared first so that opening again does not keep entries of an earlier listing.
    listing_ = MasterListing{};
    std::unique_ptr<FileSource> master =
        FileSource::Open(FindMarketFile(directory_, MasterName(fileType_)));
    bool ok = false;
    // A missing master file's message names the folder it was looked for in.
    if (fileType_ == 3) {
        if (!master)
            messages_.InformAbout(kQMasterMissing, FolderLine(directory_));
        else
            ok = ListQMaster(master.get(), settings_.maxListedFiles, messages_, listing_);
    } else if (fileType_ == 4 || fileType_ == 5) {
        // Either file is enough on its own; ListMaster then gets a null pointer for the absent
        // one.
        std::unique_ptr<FileSource> xmaster =
            FileSource::Open(FindMarketFile(directory_, "XMASTER"));
        if (!master && !xmaster)
            messages_.InformAbout(kMasterMissing, FolderLine(directory_));
        else
            ok = ListMaster(master.get(), xmaster.get(), settings_.maxListedFiles, stepMessages_,
                            messages_, listing_);
    } else {
        ok = true; // a type without a master file
    }
    if (!ok) {
        messages_.Inform(kBrowserDirectoryHint);
        return false;
    }
    // A count of zero passes: the dialog opens with nothing to select.
    if (listing_.count < 0) {
        messages_.Inform(kBrowserNoCount);
        return false;
    }
    selected_ = 0;
    ShowInFileBox();
    return true;
}

// An index outside the listing leaves the selection as it was. The cast loses nothing, since the
// index is below a 16-bit count.
void DataBrowser::Select(std::int32_t index) {
    if (index < 0 || index >= listing_.count) return;
    selected_ = static_cast<std::int16_t>(index);
    ShowInFileBox();
}

void DataBrowser::DoubleClick(std::int32_t index) {
    if (index < 0 || index >= listing_.count) return;
    // The File box is not refreshed here, so it keeps the text of the last ShowInFileBox.
    selected_ = static_cast<std::int16_t>(index);
}

void DataBrowser::ShowInFileBox() {
    const std::size_t i = static_cast<std::size_t>(selected_);
    // The bounds test covers an empty listing, where selected_ is still 0 but there is no line.
    fileBox_ = i < listing_.lines.size() ? FoldBlanks(listing_.lines[i]) : std::string();
}

bool DataBrowser::Ok(LoadRequest& request) {
    // When everything is to be loaded the rows text is not parsed, and the count from the settings
    // passes through unchanged.
    std::int32_t rows = settings_.rowsToLoad;
    if (!loadAll_) {
        rows = ParseRows(rowsText_);
        if (rows <= 0) {
            messages_.Inform(kRowsBelowOne);
            messages_.Beep();
            return false;
        }
        // One to four rows bring a warning but do not stop the load, unlike the case above.
        if (rows < 5) {
            messages_.Inform(kFewRows);
            messages_.Beep();
        }
    }
    // Stands before the assignments so that a failed read leaves both the settings and the request
    // untouched.
    if (!FillFromMaster(request)) return false;
    request.type = fileType_;
    request.directory = directory_;
    request.securityEntry = selected_;
    request.loadAll = loadAll_;
    request.rowsToLoad = rows;
    settings_.loadAll = loadAll_ ? 1 : 0;
    settings_.rowsToLoad = rows;
    settings_.displayCharts = displayCharts_ ? 1 : 0;
    return true;
}

bool DataBrowser::FillFromMaster(LoadRequest& request) {
    // Entries past MASTER's are XMASTER's records, in order.
    const bool extended =
        fileType_ != 3 && listing_.count > 0 && selected_ >= listing_.masterEntries;
    std::unique_ptr<FileSource> master =
        FileSource::Open(FindMarketFile(directory_, extended ? "XMASTER" : MasterName(fileType_)));
    if (!master) {
        messages_.InformAbout(kMasterGoneAtOk, FolderLine(directory_));
        return false;
    }
    if (fileType_ == 3) {
        unsigned char record[kQMasterRecord];
        // Records are addressed from the start of the file here, with no header to skip as there
        // is further down.
        if (!master->Seek(std::uint64_t{kQMasterRecord} * static_cast<std::uint64_t>(selected_)) ||
            master->Read(record, kQMasterRecord) != kQMasterRecord) {
            messages_.Inform(kQMasterErrors);
            return false;
        }
        const QMasterRecord q = ParseQMasterRecord(record);
        char buf[32];
        // File numbers start at 1: entry 0 is F001.dta.
        std::snprintf(buf, sizeof buf, "F%03d.dta", selected_ + 1);
        request.dataFileName = buf;
        request.descriptorFileName.clear();
        request.fieldsPerRecord = 7;
        request.recordLength = 32;
        request.priceCode = q.priceCode;
        request.fileName = TrimBlanks(q.name);
        request.title = request.fileName + std::string(TitleTag(fileType_));
        return true;
    }
    // One buffer serves both kinds of record, so kMasterRecord must not exceed kXMasterRecord.
    unsigned char record[kXMasterRecord];
    const std::size_t size = extended ? kXMasterRecord : kMasterRecord;
    const std::uint64_t index =
        static_cast<std::uint64_t>(extended ? selected_ - listing_.masterEntries : selected_);
    // The 1 skips a header as long as one record, so entry 0 is read at offset size. A short read
    // counts as an error.
    if (!master->Seek(std::uint64_t{size} * (index + 1)) || master->Read(record, size) != size) {
        messages_.Inform(extended ? kXMasterErrors : kMasterErrors);
        return false;
    }
    const MasterRecord m = extended ? ParseXMasterRecord(record) : ParseMasterRecord(record);
    request.dataFileName = MasterDataFileName(m);
    request.descriptorFileName = MasterDescriptorFileName(m);
    request.fieldsPerRecord = m.fieldsPerRecord;
    request.recordLength = m.recordLength;
    request.priceCode = 0;
    request.fileName = TrimBlanks(m.name);
    request.title = request.fileName + std::string(TitleTag(fileType_));
    return true;
}

} // namespace tavo
