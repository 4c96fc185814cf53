# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
# or simply scripts/build-windows.sh.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VORN_MINGW_TRIPLE i686-w64-mingw32)
# Double arithmetic in SSE2 registers, as on x86-64, instead of the x87
# unit's 80-bit registers: the 32-bit DLL then rounds every operation the
# way the 64-bit builds do. The stack is realigned on entry because hosts
# (spreadsheets among them) call with the 4-byte alignment of 32-bit Windows.
set(VORN_MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
