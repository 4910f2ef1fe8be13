# Cross-builds kormelt for i686 Linux with Debian's g++-i686-linux-gnu; tests run
# under qemu-i386:
#   cmake -S . -B build-i686 --toolchain cmake/toolchains/i686-linux-gnu.cmake -DKORMELT_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR i686)
set(kormelt_triple i686-linux-gnu)
set(kormelt_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
# qemu-i386 7.2 hangs the child of a fork in a dynamically linked 32-bit
# glibc program (it loops in glibc's list of thread stacks); the tests fork,
# so they link statically. The tool itself stays as users build it.
set(KORMELT_TEST_LINK_OPTIONS -static)
