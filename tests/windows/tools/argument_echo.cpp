// A program the Windows tests start: writes the words it was given (from its second on),
// one a line, into the file named by its first, and ends with the code its second names.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3)
        return 100;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 101;
    for (int i = 2; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::atoi(argv[2]);
}
