# Shared build settings and the helpers every folder uses.

add_library(velmora_options INTERFACE)
target_compile_features(velmora_options INTERFACE cxx_std_20)
target_compile_options(velmora_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor
    -Wformat=2 -Wimplicit-fallthrough -Wsuggest-override)
target_compile_definitions(velmora_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS
    VELMORA_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
if(VELMORA_WERROR)
    target_compile_options(velmora_options INTERFACE -Werror)
endif()
if(VELMORA_SANITIZE)
    target_compile_options(velmora_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(velmora_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

set_property(GLOBAL PROPERTY VELMORA_NO_WIDGET_TARGETS "")

# Test programs are compiled for the compiler's speed, without optimisation:
# the libraries they test keep the build's. (Their shared precompiled header
# must be made the same way.)
function(_velmora_test_code target)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
endfunction()

# Precompiled headers are built once and reused (REUSE_FROM) by every target
# of a kind: one for the libraries without windows, one for those with
# windows, one for the tests. A compiler takes a precompiled header only when
# every macro it was made with is defined alike, so each one is made with the
# least its users share: velmora_options and the Qt module all of them link.
# velmora_shared_pch(core|gui|test) makes one.
function(velmora_shared_pch kind)
    if(VELMORA_NO_PCH)
        return()
    endif()
    set(name velmora_pch_${kind})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/velmora_pch.cpp
        CONTENT "// The translation unit of the shared precompiled headers.\n")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/velmora_pch.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    if(kind STREQUAL "gui")
        target_link_libraries(${name} PRIVATE velmora_options Qt6::Widgets)
        target_precompile_headers(${name} PRIVATE <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
    elseif(kind STREQUAL "test")
        _velmora_test_code(${name})
        # Not every test links the window modules: their headers are read
        # without the modules' macros.
        target_link_libraries(${name} PRIVATE velmora_options Qt6::Core GTest::gtest)
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
            $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
    else()
        target_link_libraries(${name} PRIVATE velmora_options Qt6::Core)
        target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
            <QtCore/QObject> <QtCore/QHash> <QtCore/QList> <QtCore/QDateTime> <string> <vector> <memory>)
    endif()
endfunction()

# Gives target the shared precompiled header of its kind (core, gui or test).
function(_velmora_reuse_pch target kind)
    if(NOT VELMORA_NO_PCH)
        target_precompile_headers(${target} REUSE_FROM velmora_pch_${kind})
    endif()
endfunction()

# velmora_add_library(<name> [GUI] SOURCES ... LIBS ...)
# One static library per source folder. Without GUI the library may not reach
# Qt6::Widgets, which velmora_check_no_widgets() verifies at configure time.
function(velmora_add_library name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC velmora_options ${ARG_LIBS})
    # A file that joins (or leaves) a globbed folder must reach moc, but
    # CMake 3.25's Ninja rule for moc does not notice a changed file list:
    # its stamp goes, so moc runs again.
    if(DEFINED VELMORA_SOURCES_OF_${name} AND NOT "${VELMORA_SOURCES_OF_${name}}" STREQUAL "${ARG_SOURCES}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
    set(VELMORA_SOURCES_OF_${name} "${ARG_SOURCES}" CACHE INTERNAL "")
    if(ARG_GUI)
        _velmora_reuse_pch(${name} gui)
    else()
        set_property(GLOBAL APPEND PROPERTY VELMORA_NO_WIDGET_TARGETS ${name})
        _velmora_reuse_pch(${name} core)
    endif()
endfunction()

# velmora_add_test(<name> [GUI|APP_MAIN|OWN_MAIN] [PRIVATE_BUS] LABEL core|gui|peer SOURCES ... LIBS ...
#                  [ARGS ...] [TIMEOUT s])
# GUI tests get a QApplication, APP_MAIN tests the program's own application
# object, the others a QCoreApplication; all run in a private home (see
# tests/support). OWN_MAIN tests bring their own main(). PRIVATE_BUS runs the
# program on a D-Bus session bus of its own (dbus-run-session), on which it
# may start a Secret Service (tests/support/SecretService.h).
function(velmora_add_test name)
    cmake_parse_arguments(ARG "GUI;APP_MAIN;OWN_MAIN;PRIVATE_BUS" "LABEL;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_OWN_MAIN)
        set(test_main velmora_test_support)
    elseif(ARG_APP_MAIN)
        set(test_main velmora_test_main_app)
    elseif(ARG_GUI)
        set(test_main velmora_test_main_gui)
    else()
        set(test_main velmora_test_main)
    endif()
    target_link_libraries(${name} PRIVATE velmora_options ${test_main} ${ARG_LIBS} GTest::gtest)
    _velmora_test_code(${name})
    _velmora_reuse_pch(${name} test)
    set(run_options)
    if(ARG_PRIVATE_BUS)
        list(APPEND run_options PRIVATE_BUS)
    endif()
    velmora_add_test_run(${name} ${name} LABEL "${ARG_LABEL}" TIMEOUT "${ARG_TIMEOUT}" ARGS ${ARG_ARGS} ${run_options})
endfunction()

# velmora_add_test_run(<test name> <program> LABEL ... [TIMEOUT s] [PRIVATE_BUS] [ARGS ...] [ENV VAR=value ...])
# One more CTest entry for a test program, e.g. a part of it under another environment.
function(velmora_add_test_run name program)
    cmake_parse_arguments(ARG "PRIVATE_BUS" "LABEL;TIMEOUT" "ARGS;ENV" ${ARGN})
    set(command $<TARGET_FILE:${program}> ${ARG_ARGS})
    set(env "QT_QPA_PLATFORM=offscreen;VELMORA_BUILD_DIR=${PROJECT_BINARY_DIR};VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(ARG_PRIVATE_BUS)
        set(command dbus-run-session --config-file=${PROJECT_SOURCE_DIR}/tests/support/dbus-session.conf --
            ${command})
        list(APPEND env "VELMORA_PRIVATE_DBUS=1")
    endif()
    list(APPEND env ${ARG_ENV})
    add_test(NAME ${name} COMMAND ${command})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

function(_velmora_reaches_widgets target out)
    _velmora_reaches(${target} "Qt6::Widgets;Qt::Widgets" found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether `target` links, directly or through others, any of `wanted`.
function(_velmora_reaches target wanted out)
    _velmora_link_closure(${target} reached)
    foreach(t ${wanted})
        if(t IN_LIST reached)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

function(velmora_check_no_widgets)
    get_property(targets GLOBAL PROPERTY VELMORA_NO_WIDGET_TARGETS)
    foreach(t ${targets})
        _velmora_reaches_widgets(${t} bad)
        if(bad)
            message(FATAL_ERROR "${t} must not link QtWidgets: it is a library without windows")
        endif()
    endforeach()
endfunction()

# Dependencies point down: the base libraries reach neither the network layer
# (libcurl) nor the crash reporter, so their tests link neither.
function(velmora_check_layers)
    foreach(base velmora_platform velmora_core)
        if(TARGET ${base})
            _velmora_reaches(${base} "CURL::libcurl;velmora_platform_http;velmora_crash;velmora_crash_ui" bad)
            if(bad)
                message(FATAL_ERROR "${base} must not link the network or crash libraries: dependencies point down")
            endif()
        endif()
    endforeach()
endfunction()

# Every folder the build added below `dir` (by add_subdirectory), into `out`.
function(velmora_folders_below dir out)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    set(found ${subdirs})
    foreach(sub ${subdirs})
        velmora_folders_below(${sub} more)
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every target found in the build below `dir`, into `out`.
function(_velmora_targets_below dir out)
    velmora_folders_below(${dir} folders)
    set(found "")
    foreach(folder ${dir} ${folders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND found ${targets})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets `target` links, directly or through others, itself first.
function(_velmora_link_closure target out)
    set(seen "")
    set(stack ${target})
    while(stack)
        list(POP_FRONT stack t)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(aliased ${t} ALIASED_TARGET)
        if(aliased)
            list(APPEND stack ${aliased})
        endif()
        get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
        if(libs)
            list(APPEND stack ${libs})
        endif()
        get_target_property(type ${t} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(libs ${t} LINK_LIBRARIES)
            if(libs)
                list(APPEND stack ${libs})
            endif()
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Keeps the entries of `paths` inside the source tree, made absolute against
# `base` and with $<BUILD_INTERFACE:...> unwrapped; other generator
# expressions are left out.
function(_velmora_source_tree_paths base paths out)
    set(kept "")
    foreach(path ${paths})
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" path "${path}")
        if(path MATCHES "\\$<")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${path}")
            set(path "${base}/${path}")
        endif()
        get_filename_component(path "${path}" REALPATH)
        string(FIND "${path}/" "${PROJECT_SOURCE_DIR}/" at)
        if(at EQUAL 0)
            list(APPEND kept "${path}")
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Every include of a project header comes from a library the target links:
# a build step runs cmake/CheckIncludes.cmake whenever a source changes and
# fails the build on the first header that does not.
function(velmora_check_includes)
    _velmora_targets_below(${PROJECT_SOURCE_DIR} targets)
    get_filename_component(source_dir "${PROJECT_SOURCE_DIR}" REALPATH)
    set(data "set(VELMORA_SOURCE_DIR \"${source_dir}\")\n")
    set(checked "")
    set(all_sources "")
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR t MATCHES "^velmora_pch_")
            continue()
        endif()
        get_target_property(dir ${t} SOURCE_DIR)
        get_target_property(sources ${t} SOURCES)
        _velmora_source_tree_paths(${dir} "${sources}" files)
        if(NOT files)
            continue()
        endif()
        _velmora_link_closure(${t} reaches)
        get_target_property(include_dirs ${t} INCLUDE_DIRECTORIES)
        if(NOT include_dirs)
            set(include_dirs "")
        endif()
        foreach(r ${reaches})
            get_target_property(more ${r} INTERFACE_INCLUDE_DIRECTORIES)
            if(more)
                list(APPEND include_dirs ${more})
            endif()
        endforeach()
        _velmora_source_tree_paths(${dir} "${include_dirs}" include_dirs)
        list(REMOVE_DUPLICATES include_dirs)
        list(APPEND checked ${t})
        list(APPEND all_sources ${files})
        string(APPEND data "set(VELMORA_SOURCES_${t} \"${files}\")\n"
            "set(VELMORA_REACHES_${t} \"${reaches}\")\n" "set(VELMORA_INCLUDE_DIRS_${t} \"${include_dirs}\")\n")
    endforeach()
    string(APPEND data "set(VELMORA_CHECKED_TARGETS \"${checked}\")\n")
    set(data_file ${PROJECT_BINARY_DIR}/velmora_includes.cmake)
    file(CONFIGURE OUTPUT ${data_file} CONTENT "${data}")
    set(stamp ${PROJECT_BINARY_DIR}/velmora_includes.stamp)
    list(REMOVE_DUPLICATES all_sources)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DDATA=${data_file} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        DEPENDS ${all_sources} ${data_file} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        COMMENT "Checking that each target links the libraries whose headers it includes"
        VERBATIM)
    add_custom_target(velmora_check_includes ALL DEPENDS ${stamp})
endfunction()
