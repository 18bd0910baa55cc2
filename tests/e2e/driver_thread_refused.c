/* Preloaded into the game by the start-stall test: the first thread the OpenGL driver asks
 * for is refused, as when memory is short and there is no room for the thread's stack
 * (EAGAIN). The software renderer then waits for that thread for ever while it makes the
 * window's context. Threads of anything else are made as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <string.h>

typedef int (*create_function)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static int refused;

static int from_driver(const void* caller) {
    Dl_info info;
    if (dladdr(caller, &info) == 0 || info.dli_fname == NULL) return 0;
    const char* slash = strrchr(info.dli_fname, '/');
    const char* name = slash != NULL ? slash + 1 : info.dli_fname;
    return strstr(name, "_dri.so") != NULL || strncmp(name, "libgallium", 10) == 0;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    static create_function real;
    if (real == NULL) real = (create_function)dlsym(RTLD_NEXT, "pthread_create");
    if (!__atomic_load_n(&refused, __ATOMIC_SEQ_CST) && from_driver(__builtin_return_address(0)) &&
        !__atomic_exchange_n(&refused, 1, __ATOMIC_SEQ_CST))
        return EAGAIN;
    return real(thread, attributes, start, argument);
}
