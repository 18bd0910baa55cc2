# The arm64 build (the `arm64` preset): the headless stack and its tests for 64-bit Arm,
# from Debian's cross compiler, against the arm64 libraries multiarch installs beside the
# machine's own (/usr/lib/aarch64-linux-gnu), each test program run through qemu's user
# emulation. The game's floats must come out the same there as on x86-64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER /usr/bin/aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER /usr/bin/aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Multiarch puts the arm64 loader and libraries where an arm64 system has them
# (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu), so qemu needs no prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static)
# Libraries, headers and package files of the target's architecture only; programs
# (Python, the build's tools) of the machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
