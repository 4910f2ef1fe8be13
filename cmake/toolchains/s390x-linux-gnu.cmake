# Cross-builds kormelt for s390x Linux with Debian's g++-s390x-linux-gnu; tests run
# under qemu-s390x:
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x-linux-gnu.cmake -DKORMELT_TESTS=ON
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(kormelt_triple s390x-linux-gnu)
set(kormelt_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
