# Checks the include lines of every engine source against Layering.cmake.
# Run as `cmake -DENGINE_DIR=<engine folder> [-DSTAMP=<file>] -P CheckLayering.cmake`;
# prints one line per wrong include (the file, the include, what the folder
# may include)
# and fails, so that a build which runs it stops there.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/Layering.cmake")

if(NOT ENGINE_DIR)
    message(FATAL_ERROR "CheckLayering.cmake needs -DENGINE_DIR=<the engine folder>")
endif()

set(errors "")

# Every folder of the engine must have a row in the table, so that a new one
# cannot grow outside the check.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${ENGINE_DIR}/${entry}" AND NOT entry IN_LIST ENGINE_FOLDERS)
        string(APPEND errors
            "engine/${entry}: a folder with no row in engine/Layering.cmake\n")
    endif()
endforeach()

foreach(folder IN LISTS ENGINE_FOLDERS)
    set(allowed ${ENGINE_ALLOWED_${folder}})
    list(JOIN allowed ", " allowed_text)
    if(allowed_text STREQUAL "")
        set(allowed_text "no other engine folder")
    endif()
    file(GLOB_RECURSE sources RELATIVE "${ENGINE_DIR}"
        "${ENGINE_DIR}/${folder}/*.h" "${ENGINE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${ENGINE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
                continue()
            endif()
            set(path "${CMAKE_MATCH_1}")
            if(path MATCHES "^(game|apps|tests)/")
                string(APPEND errors "engine/${source}: includes \"${path}\": "
                    "the engine knows nothing of the game, the programs or the tests\n")
            elseif(path MATCHES "^engine/([^/]+)/")
                set(target "${CMAKE_MATCH_1}")
                if(NOT target STREQUAL folder AND NOT target IN_LIST allowed)
                    string(APPEND errors "engine/${source}: includes \"${path}\": "
                        "engine/${folder} may include ${allowed_text} (engine/Layering.cmake)\n")
                endif()
            elseif(path MATCHES "^\\.\\./")
                string(APPEND errors "engine/${source}: includes \"${path}\": "
                    "spell includes of another folder from the repository root\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(NOT errors STREQUAL "")
    message(FATAL_ERROR "Includes against the engine's layering:\n${errors}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
