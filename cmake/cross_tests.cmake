# The tests of a cross build: GoogleTest built for the target from Debian's googletest source,
# and a Wine prefix of the build's own, made once here so that tests run in parallel never race
# to make it.
set(TORUMEA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TORUMEA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
    if(TARGET ${library})
        # Not our code to hold to our warnings.
        set_target_properties(${library} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
        target_compile_options(${library} PRIVATE -w)
    endif()
endforeach()

if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT EXISTS ${TORUMEA_WINE_PREFIX}/system.reg)
    message(STATUS "Making the Wine prefix ${TORUMEA_WINE_PREFIX}")
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
                    RESULT_VARIABLE booted OUTPUT_QUIET ERROR_QUIET)
    if(NOT booted EQUAL 0)
        message(WARNING "wineboot failed (${booted}): the tests may not run")
    endif()
endif()
