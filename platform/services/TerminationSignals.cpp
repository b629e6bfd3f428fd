#include "platform/services/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "platform/services/DocumentWriter.h"

namespace nestovo::services {

void flushWritesOnTerminationSignals(DocumentWriter& writer) {
    // Under a file-size limit (ulimit -f) a write past it would end the process at the first
    // save, leaving a temporary file and no word; ignored, the write fails with EFBIG instead and
    // is told as any failed save.
    signal(SIGXFSZ, SIG_IGN);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // A closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) end the game as surely: the saves it asked
    // for reach the disk first, as for SIGTERM.
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGQUIT);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
    std::thread([signals, &writer] {
        int received = 0;
        while (sigwait(&signals, &received) != 0) {
        }
        // The game may still be playing on the main thread: the step it is in goes on to its end
        // and its saves are written with what it handed over before; later ones are dropped.
        writer.flushAndClose();
        signal(received, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, received);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(received);
    }).detach();
}

}  // namespace nestovo::services
