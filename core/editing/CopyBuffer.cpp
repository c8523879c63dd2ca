#include "editing/CopyBuffer.h"

namespace tavo {

CopyBuffer& ProgramCopyBuffer() {
    static CopyBuffer buffer;
    return buffer;
}

} // namespace tavo
