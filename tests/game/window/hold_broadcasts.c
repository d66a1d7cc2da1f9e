/* A preload for the window chain (scripts/window_chain.sh): it holds every condition
 * broadcast made on the software rasteriser's threads (named "llvmpipe-N") for a while
 * before it goes out, which widens the moment between a fence's count reaching its
 * rank and the unlock of the fence's mutex. A fence freed in that moment shows as a
 * mutex destroyed while locked (glibc answers EBUSY), counted here, and, with glibc's
 * heap checks on, as a corrupted heap.
 *   HOLD_BROADCAST_US  the hold in microseconds (default 2000)
 * It also counts the frames presented (eglSwapBuffers) and prints a line every 2,000,
 * so that a run the heap checks abort still tells how far it got; at exit one line
 * says the frames, the broadcasts held and the locked mutexes destroyed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

static atomic_long held;
static atomic_long lockedDestroyed;
static atomic_long rasteriserThreads;
static atomic_long frames;
static long holdNs = 2000000;

/* -1 unknown, 0 not a rasteriser thread, 1 one; the name is set when the thread starts. */
static __thread int rasteriser = -1;

static int onRasteriserThread(void)
{
    if (rasteriser < 0) {
        char name[17] = {0};
        prctl(PR_GET_NAME, name, 0, 0, 0);
        rasteriser = strncmp(name, "llvmpipe", 8) == 0;
        if (rasteriser)
            atomic_fetch_add(&rasteriserThreads, 1);
    }
    return rasteriser;
}

typedef int (*BroadcastFn)(pthread_cond_t*);
typedef int (*DestroyFn)(pthread_mutex_t*);

static BroadcastFn realBroadcast(void)
{
    static BroadcastFn fn;
    if (!fn) {
        fn = (BroadcastFn)dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
        if (!fn)
            fn = (BroadcastFn)dlsym(RTLD_NEXT, "pthread_cond_broadcast");
    }
    return fn;
}

static DestroyFn realDestroy(void)
{
    static DestroyFn fn;
    if (!fn)
        fn = (DestroyFn)dlsym(RTLD_NEXT, "pthread_mutex_destroy");
    return fn;
}

int pthread_cond_broadcast(pthread_cond_t* cond)
{
    if (onRasteriserThread()) {
        struct timespec t = {holdNs / 1000000000L, holdNs % 1000000000L};
        while (nanosleep(&t, &t) != 0 && errno == EINTR) {
        }
        atomic_fetch_add(&held, 1);
    }
    return realBroadcast()(cond);
}

int pthread_mutex_destroy(pthread_mutex_t* mutex)
{
    const int r = realDestroy()(mutex);
    if (r == EBUSY && atomic_fetch_add(&lockedDestroyed, 1) < 5) {
        char line[96];
        const int n =
            snprintf(line, sizeof line, "hold_broadcasts: a mutex destroyed while locked (%p)\n", (void*)mutex);
        if (n > 0)
            (void)!write(2, line, (size_t)n);
    }
    return r;
}

typedef unsigned (*SwapFn)(void*, void*);

unsigned eglSwapBuffers(void* display, void* surface)
{
    static SwapFn fn;
    if (!fn)
        fn = (SwapFn)dlsym(RTLD_NEXT, "eglSwapBuffers");
    const unsigned ok = fn(display, surface);
    const long n = atomic_fetch_add(&frames, 1) + 1;
    if (n % 2000 == 0) {
        char line[128];
        const int k =
            snprintf(line, sizeof line, "hold_broadcasts: frame %ld, %ld broadcasts held\n", n, atomic_load(&held));
        if (k > 0)
            (void)!write(2, line, (size_t)k);
    }
    return ok;
}

__attribute__((constructor)) static void start(void)
{
    const char* us = getenv("HOLD_BROADCAST_US");
    if (us && *us)
        holdNs = atol(us) * 1000L;
}

__attribute__((destructor)) static void report(void)
{
    char line[160];
    const int n = snprintf(line, sizeof line,
                           "hold_broadcasts: %ld frames; %ld broadcasts of %ld rasteriser threads held %ld us; "
                           "%ld mutexes destroyed while locked\n",
                           atomic_load(&frames), atomic_load(&held), atomic_load(&rasteriserThreads), holdNs / 1000,
                           atomic_load(&lockedDestroyed));
    if (n > 0)
        (void)!write(2, line, (size_t)n);
}
