/*
 * Turns SIGINT and SIGTERM into a flag and a readable pipe, so an event loop can wait on the
 * descriptor and then ask QuitSignalled.
 */
#include "device/QuitSignals.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace device {

namespace {

volatile std::sig_atomic_t signalled = 0;
int pipeEnds[2] = {-1, -1};

void OnQuitSignal(int) {
    signalled = 1;
    if (pipeEnds[1] >= 0) {
        const char byte = 'q';
        // Nothing to do when the pipe is full: it is readable already.
        [[maybe_unused]] ssize_t written = ::write(pipeEnds[1], &byte, 1);
    }
}

int Install() {
    // The pipe is made before the handlers, because OnQuitSignal reads pipeEnds.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
    }
    for (int number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        // A signal that is already handled or ignored keeps its disposition.
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction action {};
            action.sa_handler = OnQuitSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(number, &action, nullptr);
        }
    }
    return pipeEnds[0];
}

} // namespace

int CatchQuitSignals() {
    // The static initializer runs Install once; later calls return the same descriptor.
    static const int readEnd = Install();
    return readEnd;
}

bool QuitSignalled() {
    return signalled != 0;
}

} // namespace device
