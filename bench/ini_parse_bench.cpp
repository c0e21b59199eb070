// The INI engine against the limit of the machine, each comparison in one run:
// - parsing a settings file of 100,000 keys (3.3 MB) against reading the same bytes and
//   finding every line end with memchr: both throughputs and how many times slower parsing is;
// - the heap that a parsed form holds per byte of its text, for that file and for the screen
//   files of a 2,000-screen disc;
// - the peak memory of start-up's loading of a 2,000-screen disc against a 20-screen one,
//   each loaded in a fresh process of this program, and what parsed forms stay held after it.
#include "BenchFiles.h"
#include "OffscreenBenchmarks.h"
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFileCache.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"
#include "shell/GlobalSettings.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <new>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The heap that the program's own allocations hold, counted by usable size, and its peak.
std::atomic<std::size_t> g_heapLive{0};
std::atomic<std::size_t> g_heapPeak{0};

void CountAllocation(void* block) {
    const std::size_t live = g_heapLive += malloc_usable_size(block);
    std::size_t peak = g_heapPeak.load();
    while (live > peak && !g_heapPeak.compare_exchange_weak(peak, live)) {
    }
}

} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    CountAllocation(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (!block)
        return;
    g_heapLive -= malloc_usable_size(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

using Clock = std::chrono::steady_clock;
using qv::bench::ScratchFolder;
constexpr int Keys = 100000;
constexpr int SmallDisc = 20;
constexpr int LargeDisc = 2000;

const std::string& KeysFile() {
    static const std::string path = [] {
        const std::string file = (ScratchFolder() / "keys.ini").string();
        std::ofstream(file, std::ios::binary) << qv::bench::KeysFileText(Keys);
        return file;
    }();
    return path;
}

std::size_t CountLineEnds(const std::string& bytes) {
    std::size_t count = 0;
    const char* cursor = bytes.data();
    const char* end = cursor + bytes.size();
    while (const void* found = std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor))) {
        ++count;
        cursor = static_cast<const char*>(found) + 1;
    }
    return count;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each round reads the file and finds its line ends, reads it and parses it, and parses a
// copy of its bytes made beforehand (the parse alone). Each read's buffer is let go before
// the next read.
void BM_ParseAgainstReadAndScan(benchmark::State& state) {
    const std::string& path = KeysFile();
    double scanSeconds = 0;
    double parseSeconds = 0;
    double parseOnlySeconds = 0;
    std::size_t size = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::optional<qv::FileSnapshot> scanned = qv::ReadRegularFile(path);
        const std::size_t lineEnds = CountLineEnds(scanned->bytes);
        const Clock::time_point scannedAt = Clock::now();
        size = scanned->bytes.size();
        scanned.reset();
        const Clock::time_point readAt = Clock::now();
        std::optional<qv::FileSnapshot> read = qv::ReadRegularFile(path);
        std::optional<qv::IniDocument> document =
            qv::IniDocument::Parse(std::move(read->bytes), qv::SystemCodePage());
        const Clock::time_point parsedAt = Clock::now();
        std::string copy = document->bytes();
        document.reset();
        const Clock::time_point copiedAt = Clock::now();
        const qv::IniDocument again = qv::IniDocument::Parse(std::move(copy), qv::SystemCodePage());
        const Clock::time_point parsedAgainAt = Clock::now();
        benchmark::DoNotOptimize(lineEnds);
        benchmark::DoNotOptimize(again);
        scanSeconds += Seconds(scannedAt - start);
        parseSeconds += Seconds(parsedAt - readAt);
        parseOnlySeconds += Seconds(parsedAgainAt - copiedAt);
    }
    const double bytes = static_cast<double>(size) * static_cast<double>(state.iterations());
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["read_scan_MB/s"] = bytes / scanSeconds / 1e6;
    state.counters["read_parse_MB/s"] = bytes / parseSeconds / 1e6;
    state.counters["parse_only_MB/s"] = bytes / parseOnlySeconds / 1e6;
    state.counters["read_parse_x_slower"] = parseSeconds / scanSeconds;
}
BENCHMARK(BM_ParseAgainstReadAndScan)->Unit(benchmark::kMillisecond);

// Heap bytes held by the parsed forms of the files, per byte of their text.
double ParsedBytesPerTextByte(const std::vector<std::string>& paths) {
    std::vector<qv::IniDocument> documents;
    documents.reserve(paths.size());
    std::size_t text = 0;
    const std::size_t before = g_heapLive.load();
    for (const std::string& path : paths) {
        std::optional<qv::FileSnapshot> read = qv::ReadRegularFile(path);
        text += read->bytes.size();
        documents.push_back(qv::IniDocument::Parse(std::move(read->bytes), qv::SystemCodePage()));
    }
    return static_cast<double>(g_heapLive.load() - before) / static_cast<double>(text);
}

void BM_ParsedFormMemory(benchmark::State& state) {
    const std::filesystem::path disc = ScratchFolder() / "disc-for-parse";
    qv::bench::WriteScreenDisc(disc, LargeDisc);
    std::vector<std::string> screenFiles;
    for (int f = 0; f < qv::bench::ScreenFiles; ++f)
        screenFiles.push_back((disc / qv::bench::ScreenFileName(f)).string());
    double keysFile = 0;
    double discFiles = 0;
    for (auto _ : state) {
        keysFile = ParsedBytesPerTextByte({KeysFile()});
        discFiles = ParsedBytesPerTextByte(screenFiles);
    }
    state.counters["keys_file_bytes_per_text_byte"] = keysFile;
    state.counters["disc_files_bytes_per_text_byte"] = discFiles;
}
BENCHMARK(BM_ParsedFormMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a fresh process of this program reports after loading a disc (see LoadDisc).
struct DiscMemory {
    double peakResidentKiB{0};
    double heapPeakKiB{0};
    double parsedKeptKiB{0};
};

std::optional<DiscMemory> LoadDiscInFreshProcess(const std::filesystem::path& disc) {
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string folder = disc.string();
        execl("/proc/self/exe", "ini_parse_bench", "--load-disc", folder.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    DiscMemory memory;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %lf %lf", &memory.peakResidentKiB, &memory.heapPeakKiB,
                    &memory.parsedKeptKiB) != 3)
        return std::nullopt;
    return memory;
}

void BM_DiscLoadingMemory(benchmark::State& state) {
    const std::filesystem::path small = ScratchFolder() / "disc-20";
    const std::filesystem::path large = ScratchFolder() / "disc-2000";
    qv::bench::WriteScreenDisc(small, SmallDisc);
    qv::bench::WriteScreenDisc(large, LargeDisc);
    std::optional<DiscMemory> of20;
    std::optional<DiscMemory> of2000;
    for (auto _ : state) {
        of20 = LoadDiscInFreshProcess(small);
        of2000 = LoadDiscInFreshProcess(large);
    }
    if (!of20 || !of2000) {
        state.SkipWithError("a disc did not load");
        return;
    }
    state.counters["peak_RSS_20_MB"] = of20->peakResidentKiB / 1024;
    state.counters["peak_RSS_2000_MB"] = of2000->peakResidentKiB / 1024;
    state.counters["peak_RSS_ratio"] = of2000->peakResidentKiB / of20->peakResidentKiB;
    state.counters["heap_peak_ratio"] = of2000->heapPeakKiB / of20->heapPeakKiB;
    state.counters["parsed_kept_after_2000_KiB"] = of2000->parsedKeptKiB;
}
BENCHMARK(BM_DiscLoadingMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

std::size_t PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10);
    return 0;
}

// In the child: start-up's loading of the disc in `folder`, then its peak resident memory,
// the peak of the heap and what a release of the shared parsed forms would still free, in KiB.
int LoadDisc(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    qv::dos::SetCurrentDirectoryPosix(argv[2]);
    auto form = std::make_unique<qv::MainForm>();
    qv::LoadGlobalSettings(*form, "QV.INI");
    const std::size_t loaded = g_heapLive.load();
    qv::IniFileCache::ReleaseShared();
    const std::size_t kept = loaded - g_heapLive.load();
    std::printf("%zu %zu %zu\n", PeakResidentKiB(), g_heapPeak.load() / 1024, kept / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load-disc") == 0)
        return LoadDisc(argc, argv);
    // The heap keeps what is freed, so that a read of the file into a fresh buffer costs the
    // same page faults (none) whichever comparison makes it and in whatever order.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return qv::bench::RunOffscreenBenchmarks(argc, argv);
}
