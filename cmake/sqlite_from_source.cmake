# SQLite for a cross build, compiled from its public-domain amalgamation (sqlite3.c and
# sqlite3.h) with the options Debian 12 builds its libsqlite3 with, as
# `sqlite3 :memory: 'PRAGMA compile_options'` lists them (3.40.1), less those that follow from
# the platform (the compiler, the mutexes, the atomics).
# TORUMEA_SQLITE_SOURCE names the folder holding the two files, as scripts/sqlite_source.sh
# makes them from Debian's source of SQLite. Without them the journal's wings are still
# compiled, against the build machine's sqlite3.h alone, but left out of the core the tests
# link, and their tests are left out; configuring says so.
set(TORUMEA_SQLITE_SOURCE "" CACHE PATH "Folder of the SQLite amalgamation (sqlite3.c, sqlite3.h)")

if(EXISTS ${TORUMEA_SQLITE_SOURCE}/sqlite3.c AND EXISTS ${TORUMEA_SQLITE_SOURCE}/sqlite3.h)
    enable_language(C)
    file(STRINGS ${TORUMEA_SQLITE_SOURCE}/sqlite3.h version_line
         REGEX "^#define SQLITE_VERSION[ \t]+\"")
    message(STATUS "SQLite from source: ${TORUMEA_SQLITE_SOURCE} (${version_line})")
    add_library(torumea_sqlite3 STATIC ${TORUMEA_SQLITE_SOURCE}/sqlite3.c)
    target_include_directories(torumea_sqlite3 SYSTEM PUBLIC ${TORUMEA_SQLITE_SOURCE})
    # Not our code to hold to our warnings.
    target_compile_options(torumea_sqlite3 PRIVATE -w)
    set_target_properties(torumea_sqlite3 PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    target_compile_definitions(torumea_sqlite3 PRIVATE
        SQLITE_THREADSAFE=1
        SQLITE_SECURE_DELETE
        SQLITE_ENABLE_COLUMN_METADATA
        SQLITE_ENABLE_DBSTAT_VTAB
        SQLITE_ENABLE_FTS3
        SQLITE_ENABLE_FTS3_PARENTHESIS
        SQLITE_ENABLE_FTS3_TOKENIZER
        SQLITE_ENABLE_FTS4
        SQLITE_ENABLE_FTS5
        SQLITE_ENABLE_MATH_FUNCTIONS
        SQLITE_ENABLE_PREUPDATE_HOOK
        SQLITE_ENABLE_RTREE
        SQLITE_ENABLE_SESSION
        SQLITE_ENABLE_STMTVTAB
        SQLITE_ENABLE_UNLOCK_NOTIFY
        SQLITE_ENABLE_UPDATE_DELETE_LIMIT
        SQLITE_DEFAULT_RECURSIVE_TRIGGERS
        SQLITE_LIKE_DOESNT_MATCH_BLOBS
        SQLITE_MAX_SCHEMA_RETRY=25
        SQLITE_MAX_VARIABLE_NUMBER=250000
        SQLITE_OMIT_LOOKASIDE
        SQLITE_SOUNDEX
        SQLITE_USE_URI=1)
    add_library(SQLite::SQLite3 ALIAS torumea_sqlite3)
    set(TORUMEA_JOURNAL ON)
else()
    message(WARNING "No SQLite amalgamation (sqlite3.c, sqlite3.h) found: the journal and the "
                    "session are compiled but not linked, and their tests are left out. Make it "
                    "with scripts/sqlite_source.sh and name the folder that prints with "
                    "-DTORUMEA_SQLITE_SOURCE=<folder>.")
    # The header alone, copied so that no other header of the build machine comes with it.
    find_file(host_sqlite_header sqlite3.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              NO_DEFAULT_PATH REQUIRED)
    file(COPY ${host_sqlite_header} DESTINATION ${CMAKE_BINARY_DIR}/sqlite_header)
    add_library(torumea_sqlite3_header INTERFACE)
    target_include_directories(torumea_sqlite3_header SYSTEM
                               INTERFACE ${CMAKE_BINARY_DIR}/sqlite_header)
    add_library(SQLite::SQLite3 ALIAS torumea_sqlite3_header)
    set(TORUMEA_JOURNAL OFF)
endif()
