// StartWorkerThread: a thread that never takes Ctrl-C from the host.
#include "scanhost/schedule/worker_thread.h"

#include <limits.h>
#include <signal.h>

#include <algorithm>

int StartWorkerThread(void* (*entry)(void*), void* argument, size_t stackBytes, pthread_t* thread) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes,
                            std::max(stackBytes, static_cast<size_t>(PTHREAD_STACK_MIN)));
  // Workers start with the asynchronous signals blocked, so that Ctrl-C
  // reaches the calling thread and never interrupts a plug-in's call. The
  // faults stay open: a crash inside a module reaches its handler.
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS})
    sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  const int failed = pthread_create(thread, &attributes, entry, argument);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
  return failed;
}
