# SELVANE_SANITIZE: empty, "address" (ASan + UBSan) or "thread".
set(SELVANE_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")

if(SELVANE_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(SELVANE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT SELVANE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "SELVANE_SANITIZE must be empty, address or thread")
endif()
