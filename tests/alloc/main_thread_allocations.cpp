// Preloaded into the real program (LD_PRELOAD): counts the heap calls that
// its main thread makes between SIGUSR1 and SIGUSR2 (malloc, calloc, realloc,
// free and the aligned allocations, which operator new and delete come down
// to), each under the code that made it: the first caller on the stack that
// is not the C or C++ runtime. At exit it writes, to the file named by
// QUORLIN_ALLOC_REPORT:
//   frames N            buffer swaps (SDL_GL_SwapWindow) while counting
//   object COUNT PATH   calls made by the code of one loaded object
//   program COUNT SYMBOL+OFFSET   each place in the executable that made one
//   via COUNT PATH SYMBOL+OFFSET  calls by a library under a call that the
//                                 executable made there
// The executable holds the program and its platform layer.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

const int kMaxRanges = 64;
const int kSlots = 4096;  // distinct calling places; a power of two
const int kDepth = 48;

struct Range {
    uintptr_t start, end;
};

// The code of the runtimes (and of this file): skipped to find the caller.
Range g_runtime[kMaxRanges];
int g_runtimeCount = 0;
Range g_exe[kMaxRanges];
int g_exeCount = 0;

uintptr_t g_places[kSlots];
uintptr_t g_entries[kSlots];  // the executable's call beneath, or 0
long g_counts[kSlots];
volatile sig_atomic_t g_counting = 0;
long g_frames = 0;
long g_lost = 0;  // places beyond the table
pid_t g_mainThread = 0;
__thread int t_inside = 0;

using SwapFn = void (*)(void*);
SwapFn g_realSwap = nullptr;

bool IsRuntimeName(const char* name) {
    return strstr(name, "/libc.so") || strstr(name, "/libstdc++.so") ||
           strstr(name, "/libgcc_s.so") || strstr(name, "main_thread_allocations");
}

// The executable is the first object listed, with an empty name.
int NoteRanges(struct dl_phdr_info* info, size_t, void* data) {
    int* index = (int*)data;
    bool exe = (*index)++ == 0;
    if (!exe && (!info->dlpi_name || !IsRuntimeName(info->dlpi_name))) return 0;
    Range* ranges = exe ? g_exe : g_runtime;
    int* count = exe ? &g_exeCount : &g_runtimeCount;
    for (int i = 0; i < info->dlpi_phnum && *count < kMaxRanges; ++i) {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD || !(p.p_flags & PF_X)) continue;
        uintptr_t start = info->dlpi_addr + p.p_vaddr;
        ranges[(*count)++] = Range{start, start + p.p_memsz};
    }
    return 0;
}

bool In(const Range* ranges, int count, uintptr_t a) {
    for (int i = 0; i < count; ++i) {
        if (a >= ranges[i].start && a < ranges[i].end) return true;
    }
    return false;
}

void Note() {
    if (!g_counting || t_inside || syscall(SYS_gettid) != g_mainThread) return;
    t_inside = 1;
    void* frames[kDepth];
    int n = backtrace(frames, kDepth);
    uintptr_t place = 0, entry = 0;
    int i = 0;
    for (; i < n && !place; ++i) {
        if (!In(g_runtime, g_runtimeCount, (uintptr_t)frames[i])) place = (uintptr_t)frames[i];
    }
    if (!In(g_exe, g_exeCount, place)) {
        for (; i < n && !entry; ++i) {
            if (In(g_exe, g_exeCount, (uintptr_t)frames[i])) entry = (uintptr_t)frames[i];
        }
    }
    unsigned slot = (unsigned)(((place ^ (entry << 7)) >> 4) * 2654435761u) & (kSlots - 1);
    for (int probe = 0; probe < kSlots; ++probe, slot = (slot + 1) & (kSlots - 1)) {
        if ((g_places[slot] == place && g_entries[slot] == entry) || g_counts[slot] == 0) {
            g_places[slot] = place;
            g_entries[slot] = entry;
            ++g_counts[slot];
            t_inside = 0;
            return;
        }
    }
    ++g_lost;
    t_inside = 0;
}

void OnSignal(int signal) { g_counting = signal == SIGUSR1; }

// A code address as SYMBOL+OFFSET where the dynamic symbols name it, else as
// FILE+OFFSET from the start of its object (addr2line names it).
void PrintPlace(FILE* out, uintptr_t at) {
    Dl_info i;
    if (!at || !dladdr((void*)at, &i)) {
        fprintf(out, "?\n");
        return;
    }
    if (i.dli_sname) {
        fprintf(out, "%s+0x%lx\n", i.dli_sname, (unsigned long)(at - (uintptr_t)i.dli_saddr));
    } else {
        fprintf(out, "%s+0x%lx\n", i.dli_fname, (unsigned long)(at - (uintptr_t)i.dli_fbase));
    }
}

void WriteReport() {
    g_counting = 0;
    const char* path = getenv("QUORLIN_ALLOC_REPORT");
    if (!path) return;
    t_inside = 1;
    FILE* out = fopen(path, "w");
    if (!out) return;
    fprintf(out, "frames %ld\n", g_frames);
    if (g_lost) fprintf(out, "object %ld (places beyond the table)\n", g_lost);
    Dl_info exe;
    dladdr((void*)getauxval(AT_PHDR), &exe);
    // Per object: the first place of each object gathers its count.
    bool done[kSlots] = {};
    for (int i = 0; i < kSlots; ++i) {
        if (!g_counts[i] || done[i]) continue;
        Dl_info a;
        const char* name = dladdr((void*)g_places[i], &a) && a.dli_fname ? a.dli_fname : "?";
        long total = 0;
        for (int j = i; j < kSlots; ++j) {
            Dl_info b;
            if (!g_counts[j] || done[j]) continue;
            bool same = dladdr((void*)g_places[j], &b) ? b.dli_fbase == a.dli_fbase : !a.dli_fbase;
            if (!same) continue;
            done[j] = true;
            total += g_counts[j];
            if (a.dli_fbase == exe.dli_fbase) {
                fprintf(out, "program %ld ", g_counts[j]);
                PrintPlace(out, g_places[j]);
            } else {
                fprintf(out, "via %ld %s ", g_counts[j], name);
                PrintPlace(out, g_entries[j]);
            }
        }
        fprintf(out, "object %ld %s\n", total,
                a.dli_fbase == exe.dli_fbase ? "(the executable)" : name);
    }
    fclose(out);
}

__attribute__((constructor)) void Start() {
    g_mainThread = (pid_t)syscall(SYS_gettid);
    int index = 0;
    dl_iterate_phdr(NoteRanges, &index);
    // The unwinder loads on its first use; that is not to be counted.
    void* warm[2];
    backtrace(warm, 2);
    g_realSwap = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    atexit(WriteReport);
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    Note();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Note();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    Note();
    return __libc_realloc(p, size);
}
void free(void* p) {
    if (p) Note();
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    Note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    Note();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

// Swaps seen while counting: the counted stretch covered frames.
void SDL_GL_SwapWindow(void* window) {
    if (g_counting && syscall(SYS_gettid) == g_mainThread) ++g_frames;
    if (g_realSwap) g_realSwap(window);
}
}
