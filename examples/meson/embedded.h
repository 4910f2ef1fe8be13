/*
 * Declares the embedded bytes and their count, with C linkage under C++.
 */
#ifndef EMBEDDED_H
#define EMBEDDED_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
extern const unsigned char embedded[];
extern const size_t embedded_size;
#ifdef __cplusplus
}
#endif
#endif
