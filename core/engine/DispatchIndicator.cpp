/*
 * Runs a keyword's algorithms, or the one passed in, and turns the error code they leave in the
 * run into a message box and a bool. IndicatorErrorMessage decides both: a code with a message is
 * a failure, any other a success.
 */
#include "engine/DispatchIndicator.h"

#include "engine/DispatchTable.h"
#include "support/Messages.h"

#include <exception>

namespace tavo {

const char* IndicatorErrorMessage(std::int16_t error) {
    switch (error) {
    case kIndicatorNotImplemented:
        return kIndicatorNotImplementedMessage;
    case kIndicatorTooLarge:
        return kIndicatorTooLargeMessage;
    case kIndicatorTooSmall:
        return kIndicatorTooSmallMessage;
    default:
        return nullptr;
    }
}

bool DispatchIndicator(IndicatorRun& run, Messages& messages, IndicatorAlgorithm algorithms) {
    run.error = kIndicatorNotImplemented;
    try {
        if (algorithms) {
            algorithms(run);
        } else {
            DispatchAlgorithms(run);
        }
    } catch (const std::exception&) {
        // Set again because the algorithm may have changed the code before it threw.
        run.error = kIndicatorNotImplemented;
    }
    if (const char* message = IndicatorErrorMessage(run.error)) {
        messages.Inform(message);
        return false;
    }
    return true;
}

} // namespace tavo
