// tavo-samples RUN_DIR: writes sample securities into the run directory's
// MS, CPT, CSI and FSDATA folders, keeping whatever is already there.

#include "SampleData.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "usage: tavo-samples RUN_DIR\n"
                     "Writes sample MetaStock (MS), Computrac (CPT), CSI and FutureSource "
                     "(FSDATA) data\ninto RUN_DIR, keeping data already there.\n";
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: tavo-samples RUN_DIR\n";
        return 2;
    }
    try {
        return tavo::samples::WriteSamples(argv[1], std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "tavo-samples: " << e.what() << '\n';
        return 1;
    }
}
