/* A Windows test program that records how it was started, as Windows shows it to the
 * program: its command line, its current directory and its own path, one 'key=value' line
 * each, into the file that the environment variable QV_RECORD names (a Windows path). The
 * record is written beside it and moved into place once whole. Ends with 0.
 */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(void) {
    const char* record = getenv("QV_RECORD");
    if (!record)
        return 2;
    char part[MAX_PATH + 8];
    snprintf(part, sizeof part, "%s.part", record);
    FILE* out = fopen(part, "wb");
    if (!out)
        return 3;
    char text[MAX_PATH];
    fprintf(out, "cmdline=%s\n", GetCommandLineA());
    if (GetCurrentDirectoryA(sizeof text, text))
        fprintf(out, "cwd=%s\n", text);
    if (GetModuleFileNameA(NULL, text, sizeof text))
        fprintf(out, "module=%s\n", text);
    fprintf(out, "bits=%d\n", (int)(sizeof(void*) * 8));
    fclose(out);
    return MoveFileExA(part, record, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
