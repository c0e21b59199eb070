/*
 * Small helpers for 32-bit multiplication and shifts and for testing what a path leads to. The
 * arithmetic is done on unsigned values, because overflow and some shifts of signed values are not
 * defined by the C language.
 */
#include "bitshim.h"

#include <sys/stat.h>
#include <unistd.h>

int32_t SimpleCalc(int32_t a, int32_t b) {
    /* Multiply as unsigned so that the wrap-around is defined. */
    return (int32_t)((uint32_t)a * (uint32_t)b);
}

int32_t emExists(const char* path, int32_t mode) {
    struct stat status;
    if (path == 0 || access(path, F_OK) != 0)
        return 0;
    if (stat(path, &status) != 0)
        return 0;
    switch (mode) {
    case 1:
        return (status.st_mode & S_IFMT) == S_IFREG ? 1 : 0;
    case 2:
        return (status.st_mode & S_IFMT) == S_IFDIR ? 1 : 0;
    case 3:
        return -1;
    default:
        return 0;
    }
}

int32_t emShiftLeft(int32_t value, int32_t count) {
    /* Only the low five bits of the count are used, since shifting by 32 or more is undefined: a
       count of 33 shifts by 1. */
    return (int32_t)((uint32_t)value << ((uint32_t)count & 31u));
}

int32_t emShiftRight(int32_t value, int32_t count) {
    const uint32_t n = (uint32_t)count & 31u;
    /* Arithmetic shift written without relying on implementation-defined behaviour. */
    if (value >= 0)
        return (int32_t)((uint32_t)value >> n);
    /* For -8 shifted by 1: the complement is 7, shifted it is 3, and the complement of that is -4. */
    return (int32_t) ~(~(uint32_t)value >> n);
}
