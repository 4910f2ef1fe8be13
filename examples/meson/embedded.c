/*
 * Defines embedded from the initializer in embedded.inc, with clang's invalid-UTF-8 warning muted
 * around it, and embedded_size as its sizeof.
 */
#include "embedded.h"
#ifdef __has_warning
#if __has_warning("-Winvalid-utf8")
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-utf8"
#endif
#endif
const unsigned char embedded[] =
#include "embedded.inc"
#ifdef __has_warning
#if __has_warning("-Winvalid-utf8")
#pragma clang diagnostic pop
#endif
#endif
const size_t embedded_size = sizeof embedded;
