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
    set(seen "")
    set(stack ${target})
    while(stack)
        list(POP_FRONT stack t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        if(t IN_LIST wanted)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${t})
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
        endif()
    endwhile()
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
