// Starting one worker thread of the scan: its stack size, and the
// asynchronous signals blocked so that they reach the calling thread only.
#pragma once

#include <pthread.h>

#include <cstddef>

// Starts `entry(argument)` on a new thread with a stack of `stackBytes` (at
// least the system's least). Returns 0, or the error of pthread_create.
int StartWorkerThread(void* (*entry)(void*), void* argument, size_t stackBytes, pthread_t* thread);
