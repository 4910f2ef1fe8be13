# Shared part of the Linux cross toolchains: set kormelt_triple (the GNU
# triple of the cross g++ package) and kormelt_qemu (the qemu-user program),
# then include this file. Tests run through qemu-user with the target's
# libraries from /usr/<triple>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${kormelt_triple}-gcc)
set(CMAKE_CXX_COMPILER ${kormelt_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${kormelt_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${kormelt_qemu} -L /usr/${kormelt_triple})
