#pragma once
// Whether the hand-vectorised pixel loops are built: GCC and Clang on x86-64 (MinGW-w64 included),
// where SSE2 is always there and SSSE3/AVX2 are chosen at run time. Elsewhere the plain loops run.
#if defined(__x86_64__) && defined(__GNUC__)
#define GLIMMORA_X86_SIMD 1
#else
#define GLIMMORA_X86_SIMD 0
#endif
