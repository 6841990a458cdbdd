# Compile time. Nearly every file of ours parses the same heavy headers: Qt's
# object model and QML engine, QCoro's task, nlohmann's json and a good part
# of the standard library. Each library parses them once, in a precompiled
# header, and every other target of the project reuses one of those
# headers (same compiler, flags and Qt modules; GCC refuses a header whose
# flags or macros differ, and -Winvalid-pch makes that an error under
# TEVRA_WARNINGS_AS_ERRORS, so a mismatch cannot pass unnoticed).
#
# Only third-party headers go in: a project header in it would hide a missing
# include and rebuild everything whenever it changed.
set(TEVRA_PRECOMPILED_HEADERS
  <algorithm> <chrono> <functional> <memory> <optional> <stdexcept>
  <string> <string_view> <utility> <variant> <vector>
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QHash> <QtCore/QList> <QtCore/QObject> <QtCore/QPointer>
  <QtCore/QRegularExpression> <QtCore/QString> <QtCore/QStringList>
  <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>
  <QtCore/QAbstractListModel>
  <qcoro/qcorotask.h>
  <nlohmann/json.hpp>)
# The UI library's header adds what the QML compiler's generated files
# include.
set(TEVRA_UI_PRECOMPILED_HEADERS
  ${TEVRA_PRECOMPILED_HEADERS}
  <QtQml/qqmlprivate.h> <QtQml/QJSEngine> <QtQml/QJSValue>
  <QtQml/QQmlComponent> <QtQml/QQmlContext> <QtQml/QQmlEngine>
  <QtQuick/QQuickItem> <QtQuick/QQuickWindow>)

# Gives TevraLogic its precompiled header.
function(tevra_precompile_logic_headers target)
  target_precompile_headers(${target} PRIVATE ${TEVRA_PRECOMPILED_HEADERS})
endfunction()

# Lets a target that links only TevraLogic use its precompiled header.
function(tevra_reuse_logic_headers target)
  target_precompile_headers(${target} REUSE_FROM TevraLogic)
  tevra_moc_unit_without_pch(${target})
endfunction()

# AUTOMOC gives every target one more translation unit, mocs_compilation.cpp:
# the moc output of its headers, and nothing at all where a test includes its
# own .moc file. Loading a precompiled header of some 200 MB costs that unit
# far more than the headers its moc output includes, so it goes without.
function(tevra_moc_unit_without_pch target)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Gives App its precompiled header.
function(tevra_precompile_app_headers target)
  target_precompile_headers(${target} PRIVATE ${TEVRA_UI_PRECOMPILED_HEADERS})
endfunction()

# Lets a target that links App use App's precompiled header.
function(tevra_reuse_app_headers target)
  target_precompile_headers(${target} REUSE_FROM App)
  tevra_moc_unit_without_pch(${target})
endfunction()

# Folds a target's own sources into a few translation units. Generated
# sources (the QML compiler's units, type registrations, resources) stay on
# their own and are not held to our warnings (see tevra_generated_sources_apart).
# Off with -DTEVRA_UNITY_BUILD=OFF, for example to check that each file
# includes what it uses.
option(TEVRA_UNITY_BUILD "Compile the App library in unity batches" ON)
function(tevra_unity_build target)
  if(TEVRA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    # In a batch every file is an included one, and GCC then warns of each
    # coroutine frame or class that holds a type from a file's anonymous
    # namespace; compiled alone, the same file draws no such warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Call it right after the target is defined. It runs when the directory is
# complete and Qt's own deferred calls have added the sources it generates:
# those are compiled on their own (a unity batch is for our code) without
# our warning flags (the QML compiler's output shadows its own parameters,
# for one).
function(tevra_generated_sources_apart target)
  # A deferred call reads its arguments when it runs: spell the name out now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tevra_generated_sources_apart_now ${target})")
endfunction()
function(tevra_generated_sources_apart_now target)
  if(ARGC LESS 2)
    # Qt queues its own deferred calls while the directory is read; queue
    # again so as to come after them.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tevra_generated_sources_apart_now ${target} again)")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(qml_units)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
    if(generated)
      set_source_files_properties(${source} PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS -w)
      if(path MATCHES "/\\.rcc/qmlcache/.+_qml\\.cpp$")
        list(APPEND qml_units ${path})
      endif()
    endif()
  endforeach()
  tevra_batch_qml_units(${target} ${qml_units})
endfunction()

# The QML compiler writes one unit per QML file, each in a namespace of its
# own; most of their cost is loading the precompiled header, so in a unity
# build they are compiled a dozen to a translation unit too (batches of ours,
# apart from our code and, like every generated source, without our warnings).
set(TEVRA_QML_BATCH_SIZE 12)
function(tevra_batch_qml_units target)
  if(NOT TEVRA_UNITY_BUILD OR ARGC LESS 2)
    return()
  endif()
  set(units ${ARGN})
  list(LENGTH units count)
  # As many batches as the size asks, of even sizes.
  math(EXPR batches "(${count} + ${TEVRA_QML_BATCH_SIZE} - 1) / ${TEVRA_QML_BATCH_SIZE}")
  math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_batches)
  set(index 0)
  set(first 0)
  while(first LESS count)
    set(content "// Compiles a batch of the QML compiler's units.\n")
    math(EXPR last "${first} + ${size} - 1")
    if(last GREATER_EQUAL count)
      math(EXPR last "${count} - 1")
    endif()
    foreach(position RANGE ${first} ${last})
      list(GET units ${position} unit)
      string(APPEND content "#include \"${unit}\"\n")
      set_source_files_properties(${unit} PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    set(batch ${batch_dir}/${target}_qml_batch_${index}.cpp)
    # Written only when it changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE ${batch})
    set_source_files_properties(${batch} PROPERTIES
      SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS -w GENERATED ON)
    math(EXPR index "${index} + 1")
    math(EXPR first "${last} + 1")
  endwhile()
endfunction()
