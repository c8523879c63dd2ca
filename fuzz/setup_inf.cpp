// SETUP.INF as the installer reads it: the parser, every request over every
// index, the checks, and the program manager commands built from the
// records, which must read back as the arguments they were made from.

#include "DdeConversation.h"
#include "SetupInf.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavo::setup;
    SetupRecords r;
    ParseSetupInf(std::string_view(reinterpret_cast<const char*>(data), size), r);
    std::string buffer;
    for (int code = 0; code <= 23; ++code) {
        if (code == SI_READFILE) continue;
        for (int i = -1; i <= 201; ++i) {
            buffer = "A.EXE";
            SetupInfoSys(r, code, i, buffer);
        }
    }
    CheckSetupInfo(r);

    std::string group, file;
    SetupInfoSys(r, SI_PMGROUPNAME, 0, group);
    SetupInfoSys(r, SI_PMGROUPFILENAME, 0, file);
    const auto g = ParseDdeCommands(CreateGroupCommand(group, file));
    if (!g || g->size() != 1 || (*g)[0].args.empty() || (*g)[0].args[0] != group) std::abort();
    for (int i = 0; i < SetupInfoSys(r, SI_NUMPMFILES, 0, buffer); ++i) {
        std::string title, program, icon;
        SetupInfoSys(r, SI_PMDESC, i, title);
        SetupInfoSys(r, SI_PMFILENAME, i, program);
        SetupInfoSys(r, SI_PMICON, i, icon);
        const auto c = ParseDdeCommands(AddItemCommand("/d/" + program, title, "/d/" + icon, 0));
        if (!c || c->size() != 1 || (*c)[0].args.size() != 4 || (*c)[0].args[1] != title ||
            (*c)[0].args[0] != "/d/" + program)
            std::abort();
    }
    return 0;
}
