# Warning flags shared by every target of the game.
function(zembrin_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion
                                             -Wnon-virtual-dtor -Woverloaded-virtual)
    # GCC 12 at -O3 (the release build) warns of an overlapping copy inside the standard library's own string
    # concatenation ("x" + std::to_string(n)), where there is none (GCC bug 105651, mended in GCC 13).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(ZEMBRIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The sanitizer build, and the fuzz build (whose harnesses link the libraries, so the readers they reach must be
# checked as well).
if(ZEMBRIN_SANITIZE OR (ZEMBRIN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The data-race build: the writer threads of the preferences and the analytics, the asset workers and the HTTP
# worker, checked against the game's thread.
if(ZEMBRIN_SANITIZE_THREAD)
    if(ZEMBRIN_SANITIZE)
        message(FATAL_ERROR "The thread sanitizer cannot be combined with the address sanitizer")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
