// Runs a call that must end the program through Quit, on virtual time (Quit pauses after its
// message), and returns the message it gave ("<no Quit>" when it returned normally).
#pragma once

#include <string>

#include "frame/clock.h"
#include "frame/quit.h"

namespace soundtest {

template <typename Call>
std::string QuitMessageOf(Call call) {
    const bool wasVirtual = IsVirtualClock();
    if (!wasVirtual)
        SetVirtualClock(true, 0);
    QuitHandler previous = SetQuitHandler(QuitThrowingHandler);
    std::string message = "<no Quit>";
    try {
        call();
    } catch (const QuitCalled &q) {
        message = q.message;
    }
    SetQuitHandler(previous);
    if (!wasVirtual)
        SetVirtualClock(false);
    return message;
}

}  // namespace soundtest
