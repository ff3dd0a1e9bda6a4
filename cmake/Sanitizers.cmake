# SELVANE_SANITIZE: empty, "address" (ASan + UBSan) or "thread".
# SELVANE_FUZZ: a clang build of the state fuzzer only, with ASan + UBSan.
set(SELVANE_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
option(SELVANE_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(SELVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "SELVANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    # Recoverable UBSan (halting through UBSAN_OPTIONS) so that the framework's
    # own findings listed in tests/sanitizers/ubsan.supp can be suppressed.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(SELVANE_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(SELVANE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT SELVANE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "SELVANE_SANITIZE must be empty, address or thread")
endif()
