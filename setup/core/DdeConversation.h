#pragma once
// The conversation with a program manager: windows that post each other the
// DDE messages of the old desktop, in one process. A client initiates with
// the service and topic "PROGMAN", keeps the first server that answers,
// sends it command texts and waits for each acknowledgement.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavo::setup {

enum DdeMsg { WM_DDE_INITIATE, WM_DDE_TERMINATE, WM_DDE_ACK, WM_DDE_DATA, WM_DDE_EXECUTE };

// A window handle; 0 is none.
using HWND = uint32_t;

// The positive bit of an acknowledgement's status word.
inline constexpr uint16_t kDdeAckPositive = 0x8000;

struct DdeMessage {
    DdeMsg msg = WM_DDE_ACK;
    HWND from = 0;
    std::string application{}; // WM_DDE_INITIATE, WM_DDE_ACK of an initiate
    std::string topic{};
    std::string command{}; // WM_DDE_EXECUTE
    uint16_t status = 0;   // WM_DDE_ACK
    std::string item{};    // WM_DDE_DATA
    std::shared_ptr<std::string> data{};
};

class DdeSystem;

class DdeWindow {
public:
    DdeWindow(DdeSystem& system, std::string className);
    virtual ~DdeWindow();
    DdeWindow(const DdeWindow&) = delete;
    DdeWindow& operator=(const DdeWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    const std::string& ClassName() const { return className_; }
    bool Enabled() const { return enabled_; }
    void Enable(bool on) { enabled_ = on; }
    virtual intptr_t WndProc(const DdeMessage& m) = 0;

protected:
    DdeSystem& system_;

private:
    std::string className_;
    HWND hwnd_;
    bool enabled_ = true;
};

// The windows of the desktop and their posted messages.
class DdeSystem {
public:
    DdeSystem();
    ~DdeSystem();

    bool RegisterClass(const std::string& name) {
        classes_.insert(name);
        return true;
    }
    bool IsClassRegistered(const std::string& name) const { return classes_.count(name) != 0; }

    // A program that can be started by name, as a program manager is when
    // no one answers the first initiate.
    void AddStartable(const std::string& name,
                      std::function<std::unique_ptr<DdeWindow>(DdeSystem&)> start);
    bool StartApplication(const std::string& name);

    DdeWindow* Window(HWND hwnd) const;
    DdeWindow* FindWindow(const std::string& className) const;

    // Delivered at once (the sender waits for the answer).
    intptr_t Send(HWND to, const DdeMessage& m);
    // Sent to every window but the sender, in the order they were created.
    void Broadcast(const DdeMessage& m);
    // Queued for the window; delivered while someone waits.
    void Post(HWND to, const DdeMessage& m);

    // Delivers the messages posted to other windows until one for `to`
    // matches; takes only that one from its queue. Nothing when nothing more
    // can arrive, or after the time limit.
    std::optional<DdeMessage> WaitFor(HWND to, const std::function<bool(const DdeMessage&)>& match,
                                      std::optional<std::chrono::milliseconds> limit = {});

private:
    friend class DdeWindow;
    HWND Add(DdeWindow* w);
    void Remove(HWND hwnd);

    struct Posted {
        HWND to;
        DdeMessage m;
    };
    std::vector<DdeWindow*> windows_;
    std::deque<Posted> queue_;
    std::set<std::string> classes_;
    std::map<std::string, std::function<std::unique_ptr<DdeWindow>(DdeSystem&)>> startable_;
    std::vector<std::unique_ptr<DdeWindow>> started_;
    HWND next_ = 1;
};

// The hidden "DDEClient" window that carries the conversation.
class CDdeClient : public DdeWindow {
public:
    // Creation initiates with application and topic.
    CDdeClient(DdeSystem& system, const std::string& application, const std::string& topic);
    // Destruction terminates the conversation.
    ~CDdeClient() override;
    intptr_t WndProc(const DdeMessage& m) override;

    HWND Server() const { return server_; }
    // WM_DDE_EXECUTE from the installer: true when the server acknowledged
    // the command positively.
    bool Execute(const std::string& command);

private:
    void Initiate();
    std::string application_, topic_;
    HWND server_ = 0;
};

// Registers the "DDEClient" class.
bool RegisterDDEClient(DdeSystem& system);

// Program manager command texts. An argument holding a comma, a parenthesis,
// a bracket or a quote, or with blanks at an end, is given in double quotes (a quote inside
// doubled), so that a name cannot split into two arguments.
std::string QuoteDdeArgument(const std::string& arg);
std::string CreateGroupCommand(const std::string& group, const std::string& groupFile);
std::string AddItemCommand(const std::string& commandLine, const std::string& title,
                           const std::string& iconPath, int iconIndex);

// A command text read back: each "[Name(arg,...)]" in turn.
struct DdeCommand {
    std::string name;
    std::vector<std::string> args;
};
// Nothing when the text is not a sequence of well-formed commands.
std::optional<std::vector<DdeCommand>> ParseDdeCommands(const std::string& text);

struct SetupRecords;

// Creates the group of SETUP.INF and one item per [PM Info] entry; true when
// every command was accepted.
bool CreatePMInfo(SetupRecords& records, const std::string& destination, DdeSystem& system);

} // namespace tavo::setup
