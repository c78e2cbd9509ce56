# cmake -DDATA=<file> -DSTAMP=<file> -P CheckIncludes.cmake
#
# Fails when a file includes a project header of a library its target does
# not link. DATA (written by velmora_check_includes()) names every target with
# its sources, its include folders and the project targets it links, directly
# or through others. A quoted include is looked for beside the including file,
# then in the target's include folders; the header belongs to the target that
# lists it among its sources. A header no target lists is a helper of the
# folder it sits in: its own includes count as those of whoever includes it.

cmake_minimum_required(VERSION 3.25)
include(${DATA})

# Owner(s) of every listed file.
foreach(target ${VELMORA_CHECKED_TARGETS})
    foreach(file ${VELMORA_SOURCES_${target}})
        string(MAKE_C_IDENTIFIER "${file}" key)
        list(APPEND owners_${key} ${target})
    endforeach()
endforeach()

set(problems)
foreach(target ${VELMORA_CHECKED_TARGETS})
    set(queue ${VELMORA_SOURCES_${target}})
    set(done "")
    while(queue)
        list(POP_FRONT queue file)
        if(file IN_LIST done OR NOT EXISTS "${file}")
            continue()
        endif()
        list(APPEND done "${file}")
        get_filename_component(dir "${file}" DIRECTORY)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
            set(found "")
            foreach(base "${dir}" ${VELMORA_INCLUDE_DIRS_${target}})
                if(EXISTS "${base}/${name}" AND NOT IS_DIRECTORY "${base}/${name}")
                    get_filename_component(found "${base}/${name}" REALPATH)
                    break()
                endif()
            endforeach()
            # Not in the source tree (generated, or a system header written
            # with quotes): the compiler has the last word.
            if(NOT found)
                continue()
            endif()
            string(MAKE_C_IDENTIFIER "${found}" key)
            if(NOT DEFINED owners_${key})
                list(APPEND queue "${found}")
                continue()
            endif()
            set(linked FALSE)
            foreach(owner ${owners_${key}})
                if(owner IN_LIST VELMORA_REACHES_${target})
                    set(linked TRUE)
                endif()
            endforeach()
            if(NOT linked)
                file(RELATIVE_PATH shown "${VELMORA_SOURCE_DIR}" "${file}")
                string(REPLACE ";" " or " from "${owners_${key}}")
                list(APPEND problems "  ${shown} (${target}) includes \"${name}\" of ${from}, which ${target} does not link")
            endif()
        endforeach()
    endwhile()
endforeach()

if(problems)
    list(REMOVE_DUPLICATES problems)
    list(JOIN problems "\n" shown)
    message(FATAL_ERROR "A header comes from a library the target does not link:\n${shown}\n"
        "Link the library (LIBS in the target's CMakeLists.txt) or move the header.")
endif()
file(TOUCH "${STAMP}")
