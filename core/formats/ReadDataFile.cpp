#include "formats/ReadDataFile.h"

namespace tavo {

// Interim: only the new-workbook types; the readers are added with the
// file formats.
bool ReadDataFile(Workbook& workbook, const LoadRequest& request, Messages&) {
    if (request.type == 0 || request.type == 1) return true;
    workbook.roles = kNoRoles;
    return false;
}

} // namespace tavo
