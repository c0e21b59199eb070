#ifndef QUORVEL_BITSHIM_H
#define QUORVEL_BITSHIM_H

#include <stdint.h>

/* bitshim: file and directory tests and 32-bit shifts for Qv32. No state. */

#ifdef __cplusplus
extern "C" {
#endif

/* The Windows build exports by bitshim.def and defines this empty. */
#ifndef BITSHIM_EXPORT
#define BITSHIM_EXPORT __attribute__((visibility("default")))
#endif

/* a * b, the low 32 bits of the product. */
BITSHIM_EXPORT int32_t SimpleCalc(int32_t a, int32_t b);

/* 1 regular file / 2 directory: 1 when the path is of that type, else 0; 3: -1 when the
   path exists at all; any other mode 0. A path that cannot be reached or read gives 0. */
BITSHIM_EXPORT int32_t emExists(const char* path, int32_t mode);

/* value shifted by (count modulo 32); left shifts zeros in, right copies the sign bit. */
BITSHIM_EXPORT int32_t emShiftLeft(int32_t value, int32_t count);
BITSHIM_EXPORT int32_t emShiftRight(int32_t value, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
