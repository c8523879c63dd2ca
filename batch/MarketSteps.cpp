#include "batch/MarketSteps.h"

#include "batch/FormatSteps.h"
#include "formats/DataBrowser.h"
#include "formats/FileTypes.h"
#include "formats/OpenFlow.h"

#include <cstdio>

namespace tavo::batch {
namespace {

// Passes every message on and counts them: the step learns whether the
// browser has said why its listing is empty.
class CountingMessages : public Messages {
public:
    explicit CountingMessages(Messages& inner) : inner_(inner) {}
    void Inform(std::string_view text) override {
        ++count_;
        inner_.Inform(text);
    }
    Answer Ask(std::string_view text, Buttons buttons) override {
        ++count_;
        return inner_.Ask(text, buttons);
    }
    void Beep() override { inner_.Beep(); }
    int Count() const { return count_; }

private:
    Messages& inner_;
    int count_ = 0;
};

// The browser over a directory, with the listing limit of a fresh
// settings file: a batch run reads no settings.
struct BatchBrowser {
    Settings settings;
    CountingMessages messages;
    DataBrowser browser;
    BatchBrowser(BatchContext& ctx, std::int16_t type, const std::string& dir)
        : settings(Settings::Defaults(ctx.startDir)), messages(ctx.messages),
          browser(type, dir, settings, ctx.stepMessages, messages) {}
};

} // namespace

int OpenMarketWorkbook(BatchContext& ctx, std::int16_t fileType, const StepArgs& args) {
    long security = 0;
    if (const std::string* v = args.Value("security");
        v && (!ParseWhole(*v, security) || security < 0))
        return UsageError(ctx, "bad value for --security: " + *v);
    const std::string* last = args.Value("last");
    long rows = 0;
    if (last && !ParseWhole(*last, rows)) return UsageError(ctx, "bad value for --last: " + *last);
    if (last && args.Has("all")) return UsageError(ctx, "open takes --all or --last, not both");
    if (ctx.checkOnly) return kExitOk;

    BatchBrowser b(ctx, fileType, args.positional[1]);
    const int before = b.messages.Count();
    if (!b.browser.Open()) return kExitFailure;
    // An empty listing (no entries, or a record cut short) is the
    // directory's failure, not the command line's.
    if (b.browser.Count() < 1) {
        if (b.messages.Count() == before)
            ctx.messages.Inform("tavo-batch: no entry " + std::to_string(security) +
                                " in the listing of " + args.positional[1]);
        return kExitFailure;
    }
    if (security >= b.browser.Count())
        return UsageError(ctx, "no entry " + std::to_string(security) + " in the listing of " +
                                   args.positional[1]);
    b.browser.Select(static_cast<std::int32_t>(security));
    if (b.browser.LoadAll() != !last) b.browser.ClickLoadButton();
    if (last) b.browser.SetRowsText(*last);

    LoadRequest request;
    request.stepMessages = ctx.stepMessages;
    if (!b.browser.Ok(request)) return kExitFailure;

    auto wb = MakeSecurityWorkbook(fileType, request, 0); // batch loads never show charts
    return LoadCurrentWorkbook(ctx, std::move(wb), request);
}

std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto escape = [&out](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            // A byte 0x80..0x9F is a C1 control to an 8-bit terminal.
            escape(c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080..U+009F, the C1 controls in UTF-8.
            escape(c);
            escape(static_cast<unsigned char>(text[++i]));
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int StepList(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 2) return UsageError(ctx, "list takes TYPE and DIR");
    const FileTypeInfo* type = FindFileTypeByName(args.positional[0]);
    if (!type || !type->browsed)
        return UsageError(ctx, "unknown type for list: " + args.positional[0]);
    if (ctx.checkOnly) return kExitOk;
    BatchBrowser b(ctx, type->code, args.positional[1]);
    if (!b.browser.Open()) return kExitFailure;
    for (const std::string& line : b.browser.Listing().lines)
        ctx.out << TerminalSafe(line) << '\n';
    return kExitOk;
}

} // namespace tavo::batch
