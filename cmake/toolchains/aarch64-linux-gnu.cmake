# Cross-builds kormelt for aarch64 Linux with Debian's g++-aarch64-linux-gnu; tests run
# under qemu-aarch64:
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake -DKORMELT_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(kormelt_triple aarch64-linux-gnu)
set(kormelt_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
