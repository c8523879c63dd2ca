/*
 * Runs a DDE conversation between windows of one process: Send calls a window's procedure
 * directly, while Post queues a message that moves only when somebody is inside WaitFor.
 * CreatePMInfo drives it, building command texts from the setup records and giving them to a
 * CDdeClient, which posts each one and waits for the acknowledgement. ParseDdeCommands undoes the
 * quoting of QuoteDdeArgument, so the two have to change together. Windows enter the DdeSystem
 * when constructed and leave it when destroyed, so the system must outlive them.
 */
#include "DdeConversation.h"

#include "SetupFiles.h"
#include "SetupInf.h"

#include <algorithm>
#include <cctype>

namespace tavo::setup {

// Add only stores the pointer and hands out the next handle. It must not call back into the
// window, whose derived part, and with it WndProc, does not exist yet.
DdeWindow::DdeWindow(DdeSystem& system, std::string className)
    : system_(system), className_(std::move(className)), hwnd_(system.Add(this)) {}

DdeWindow::~DdeWindow() {
    system_.Remove(hwnd_);
}

DdeSystem::DdeSystem() = default;

DdeSystem::~DdeSystem() {
    // Started programs go first, while the system they live in still stands.
    while (!started_.empty())
        started_.pop_back();
}

HWND DdeSystem::Add(DdeWindow* w) {
    windows_.push_back(w);
    return next_++;
}

void DdeSystem::Remove(HWND hwnd) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [hwnd](DdeWindow* w) { return w->Handle() == hwnd; }),
                   windows_.end());
    // Messages posted to a window that is gone are never delivered.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [hwnd](const Posted& p) { return p.to == hwnd; }),
                 queue_.end());
}

void DdeSystem::AddStartable(const std::string& name,
                             std::function<std::unique_ptr<DdeWindow>(DdeSystem&)> start) {
    startable_[name] = std::move(start);
}

bool DdeSystem::StartApplication(const std::string& name) {
    // Only programs known by name start: a name never runs as a command.
    const auto it = startable_.find(name);
    if (it == startable_.end()) return false;
    std::unique_ptr<DdeWindow> w = it->second(*this);
    if (!w) return false;
    // The window added itself to windows_ in its constructor; started_ takes ownership and keeps
    // it until the system is destroyed.
    started_.push_back(std::move(w));
    return true;
}

DdeWindow* DdeSystem::Window(HWND hwnd) const {
    for (DdeWindow* w : windows_)
        if (w->Handle() == hwnd) return w;
    return nullptr;
}

DdeWindow* DdeSystem::FindWindow(const std::string& className) const {
    for (DdeWindow* w : windows_)
        if (w->ClassName() == className) return w;
    return nullptr;
}

intptr_t DdeSystem::Send(HWND to, const DdeMessage& m) {
    DdeWindow* w = Window(to);
    return w ? w->WndProc(m) : 0;
}

void DdeSystem::Broadcast(const DdeMessage& m) {
    // A copy: a window may come or go while it answers.
    std::vector<HWND> targets;
    for (DdeWindow* w : windows_)
        if (w->Handle() != m.from) targets.push_back(w->Handle());
    for (HWND h : targets)
        Send(h, m);
}

void DdeSystem::Post(HWND to, const DdeMessage& m) {
    if (Window(to)) queue_.push_back({to, m});
}

std::optional<DdeMessage> DdeSystem::WaitFor(HWND to,
                                             const std::function<bool(const DdeMessage&)>& match,
                                             std::optional<std::chrono::milliseconds> limit) {
    const auto start = std::chrono::steady_clock::now();
    // The limit is tested only between deliveries, so a slow window procedure can overrun it.
    while (!limit || std::chrono::steady_clock::now() - start < *limit) {
        const auto mine = std::find_if(queue_.begin(), queue_.end(),
                                       [&](const Posted& p) { return p.to == to && match(p.m); });
        if (mine != queue_.end()) {
            DdeMessage m = mine->m;
            queue_.erase(mine);
            return m;
        }
        // Let the other windows run their messages; the waiting window's
        // own stay queued for it.
        const auto other =
            std::find_if(queue_.begin(), queue_.end(), [&](const Posted& p) { return p.to != to; });
        // Only a window handling a message can post the next one here. With none queued for
        // another window no answer can come, so even a wait without a limit returns.
        if (other == queue_.end()) return std::nullopt;
        // Copied and erased before delivery, because the window procedure may post or wait in
        // turn, which changes the deque and invalidates the iterator.
        Posted p = *other;
        queue_.erase(other);
        Send(p.to, p.m);
    }
    return std::nullopt;
}

CDdeClient::CDdeClient(DdeSystem& system, const std::string& application, const std::string& topic)
    : DdeWindow(system, "DDEClient"), application_(application), topic_(topic) {
    // The answer arrives inside this call: Broadcast sends directly and the server sends its
    // acknowledgement back, so server_ can be tested on the next line. The members it touches must
    // be initialised by then.
    Initiate();
    if (!server_) {
        // No one answered: start the application by its name and ask again.
        system_.StartApplication(application_);
        Initiate();
    }
}

CDdeClient::~CDdeClient() {
    // The base destructor has not yet removed the window, so the server's reply can still be
    // queued for it. The server's handler runs inside WaitFor and posts its own terminate, which
    // the next pass finds. The match uses the local copy because server_ is already 0.
    if (server_) {
        const HWND server = server_;
        system_.Post(server, {.msg = WM_DDE_TERMINATE, .from = Handle()});
        server_ = 0;
        system_.WaitFor(
            Handle(),
            [server](const DdeMessage& m) { return m.msg == WM_DDE_TERMINATE && m.from == server; },
            std::chrono::milliseconds(3000));
    }
}

void CDdeClient::Initiate() {
    system_.Broadcast(
        {.msg = WM_DDE_INITIATE, .from = Handle(), .application = application_, .topic = topic_});
}

intptr_t CDdeClient::WndProc(const DdeMessage& m) {
    switch (m.msg) {
    case WM_DDE_ACK:
        if (!server_) {
            server_ = m.from;
        } else if (m.from != server_) {
            // A second server answered the initiate: only one is kept.
            system_.Post(m.from, {.msg = WM_DDE_TERMINATE, .from = Handle()});
        }
        return 0;
    case WM_DDE_DATA:
        // Data nobody asked for: dropped with its memory.
        return 0;
    case WM_DDE_TERMINATE:
        // A terminate from anyone else, such as the reply of a second server that was turned away,
        // must not end the kept conversation.
        if (m.from == server_) {
            system_.Post(server_, {.msg = WM_DDE_TERMINATE, .from = Handle()});
            server_ = 0;
        }
        return 0;
    case WM_DDE_EXECUTE: {
        if (!server_) return 0;
        const HWND server = server_;
        system_.Post(server, {.msg = WM_DDE_EXECUTE, .from = Handle(), .command = m.command});
        // If the other windows run out of messages first, the wait ends empty and counts as a
        // refusal. Acknowledgements are matched by sender only, so commands have to go one at a
        // time.
        const std::optional<DdeMessage> ack =
            system_.WaitFor(Handle(), [server](const DdeMessage& a) {
                return a.msg == WM_DDE_ACK && a.from == server;
            });
        return ack && (ack->status & kDdeAckPositive) ? 1 : 0;
    }
    default:
        return 0;
    }
}

bool CDdeClient::Execute(const std::string& command) {
    return WndProc({.msg = WM_DDE_EXECUTE, .from = Handle(), .command = command}) != 0;
}

bool RegisterDDEClient(DdeSystem& system) {
    return system.RegisterClass("DDEClient");
}

std::string QuoteDdeArgument(const std::string& arg) {
    // Blanks at an end need quotes because the parser strips them from a bare argument. For
    // example, a, b becomes "a, b" and a"b becomes "a""b"; an empty argument stays bare and is
    // read back as empty.
    const bool blankEnd = !arg.empty() && (arg.front() == ' ' || arg.front() == '\t' ||
                                           arg.back() == ' ' || arg.back() == '\t');
    if (!blankEnd && arg.find_first_of(",()\"[]") == std::string::npos) return arg;
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The comma goes with the file name: Tools alone gives [CreateGroup(Tools)], where a trailing
// comma would be read back as a second, empty argument.
std::string CreateGroupCommand(const std::string& group, const std::string& groupFile) {
    // "[CreateGroup(%s%s%s)]"
    return "[CreateGroup(" + QuoteDdeArgument(group) + (groupFile.empty() ? "" : ",") +
           (groupFile.empty() ? "" : QuoteDdeArgument(groupFile)) + ")]";
}

std::string AddItemCommand(const std::string& commandLine, const std::string& title,
                           const std::string& iconPath, int iconIndex) {
    // "[AddItem(%s,%s,%s,%d)]"
    return "[AddItem(" + QuoteDdeArgument(commandLine) + "," + QuoteDdeArgument(title) + "," +
           QuoteDdeArgument(iconPath) + "," + std::to_string(iconIndex) + ")]";
}

// Any error discards the commands already read, so a caller never gets half of a malformed text.
// [CreateGroup("A, B",C.GRP)] gives two arguments, the first being A, B without its quotes. Empty
// or blank text is an error; a command without parentheses has no arguments.
std::optional<std::vector<DdeCommand>> ParseDdeCommands(const std::string& text) {
    std::vector<DdeCommand> out;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i == text.size()) return std::nullopt;
    while (i < text.size()) {
        if (text[i] != '[') return std::nullopt;
        ++i;
        DdeCommand c;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i]))))
            c.name += text[i++];
        if (c.name.empty()) return std::nullopt;
        skipBlanks();
        if (i < text.size() && text[i] == '(') {
            ++i;
            while (true) {
                skipBlanks();
                std::string arg;
                if (i < text.size() && text[i] == '"') {
                    ++i;
                    while (true) {
                        if (i >= text.size()) return std::nullopt;
                        if (text[i] == '"') {
                            // A doubled quote is one quote of the text; a single one closes the
                            // argument.
                            if (i + 1 < text.size() && text[i + 1] == '"') {
                                arg += '"';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        arg += text[i++];
                    }
                    skipBlanks();
                } else {
                    // A bare argument runs to the next comma or closing parenthesis, so () yields
                    // one empty argument, not none.
                    while (i < text.size() && text[i] != ',' && text[i] != ')')
                        arg += text[i++];
                    while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t'))
                        arg.pop_back();
                }
                if (i >= text.size()) return std::nullopt;
                c.args.push_back(arg);
                if (text[i] == ',') {
                    ++i;
                    continue;
                }
                if (text[i] == ')') {
                    ++i;
                    break;
                }
                return std::nullopt;
            }
        }
        skipBlanks();
        if (i >= text.size() || text[i] != ']') return std::nullopt;
        ++i;
        out.push_back(std::move(c));
        skipBlanks();
    }
    return out;
}

// Stops at the first refused command or unusable item and returns false; items accepted before
// that stay. RegisterDDEClient must have run on the same system.
bool CreatePMInfo(SetupRecords& r, const std::string& destination, DdeSystem& system) {
    if (!system.IsClassRegistered("DDEClient")) return false;
    bool accepted = false;
    DdeWindow* progman = nullptr;
    {
        // The inner block ends the conversation before progman is enabled again: the client's
        // destructor exchanges the terminate messages at the closing brace.
        CDdeClient client(system, "PROGMAN", "PROGMAN");
        progman = system.FindWindow("PROGMAN");
        if (progman) progman->Enable(false);

        std::string group, groupFile, text;
        SetupInfoSys(r, SI_PMGROUPNAME, 0, group);
        SetupInfoSys(r, SI_PMGROUPFILENAME, 0, groupFile);
        accepted = client.Execute(CreateGroupCommand(group, groupFile));

        const int items = SetupInfoSys(r, SI_NUMPMFILES, 0, text);
        for (int i = 0; i < items && accepted; ++i) {
            std::string title, program, icon, dir;
            SetupInfoSys(r, SI_PMDESC, i, title);
            const int32_t programDir = SetupInfoSys(r, SI_PMFILENAME, i, program);
            const int32_t iconInfo = SetupInfoSys(r, SI_PMICON, i, icon);
            // The value packs two numbers: the low 16 bits are the directory, signed, and the high
            // 16 bits the icon index. 0x00020001 gives directory 1 and index 2; 0x0000FFFF gives
            // directory -1, which is refused below.
            const int iconDir = static_cast<int16_t>(iconInfo & 0xFFFF);
            const int iconIndex =
                static_cast<int>((static_cast<uint32_t>(iconInfo) >> 16) & 0xFFFF);
            // An item whose file is not installed would start nothing.
            if (programDir < 0 || iconDir < 0) {
                accepted = false;
                break;
            }
            SetupInfoSys(r, SI_DIRDESC, programDir, dir);
            const std::string commandLine =
                ComposeFilePath(destination, NormaliseInfName(dir), NormaliseInfName(program));
            SetupInfoSys(r, SI_DIRDESC, iconDir, dir);
            const std::string iconPath =
                ComposeFilePath(destination, NormaliseInfName(dir), NormaliseInfName(icon));
            accepted = client.Execute(AddItemCommand(commandLine, title, iconPath, iconIndex));
        }
        progman = system.FindWindow("PROGMAN");
    }
    // The pointer was taken while the client still lived. Looking the window up again keeps one
    // destroyed during the terminate exchange from being touched.
    if (progman && system.FindWindow("PROGMAN") == progman) progman->Enable(true);
    return accepted;
}

} // namespace tavo::setup
