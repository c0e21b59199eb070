// The floor for reading a file: read it whole and find every line end with memchr, as a
// program that only split it into lines would. Prints the median seconds of ROUNDS rounds,
// first into a fresh buffer each round (its pages faulted in, as a program's first read of
// a file pays), then into one buffer used again.
//
// Usage: read_scan FILE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::size_t ReadAndCount(int fd, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, buffer + got, size - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    std::size_t lines = 0;
    for (const char *at = buffer, *end = buffer + got;
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
         ++at)
        ++lines;
    return lines;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: read_scan FILE [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 51;
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    std::vector<double> fresh, reused;
    volatile std::size_t sink = 0;
    char* kept = static_cast<char*>(std::malloc(size + 1));
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        void* block =
            mmap(nullptr, size + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return 1;
        sink = sink + ReadAndCount(fd, static_cast<char*>(block), size);
        munmap(block, size + 1);
        fresh.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        sink = sink + ReadAndCount(fd, kept, size);
        reused.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::free(kept);
    close(fd);
    std::printf("%.9f %.9f\n", Median(fresh), Median(reused));
    return 0;
}
