# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain, the -posix thread model
# (the -win32 one has no std::thread in libstdc++).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(GLIMMORA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLIMMORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIMMORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GLIMMORA_MINGW_TRIPLE}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Libraries and headers come from the MinGW sysroot and from the prefixes given in
# CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH, never from the host; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${GLIMMORA_MINGW_TRIPLE} ${CMAKE_FIND_ROOT_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise reads the .pc files of those prefixes only, never the host's.
set(glimmora_pkg_config_dirs "")
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  list(APPEND glimmora_pkg_config_dirs "${root}/lib/pkgconfig" "${root}/share/pkgconfig")
endforeach()
string(REPLACE ";" ":" glimmora_pkg_config_dirs "${glimmora_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${glimmora_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

# Everything static, so that the programs need no MinGW runtime DLL beside them (Wine otherwise
# stops at "libwinpthread-1.dll not found").
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# GCC does not align 32-byte stack slots on Windows: let every vector move accept any address.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Test programs run under Wine when CMake or ctest has to run them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
