# Warning flags for the project's own code. Code that Qt's tools generate
# (QML compilation units, type registrations) is not held to them.
function(tevra_warning_flags out_var)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
      -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Wformat=2
      -Wmissing-declarations)
    if(TEVRA_WARNINGS_AS_ERRORS)
      list(APPEND flags -Werror)
    endif()
  elseif(MSVC)
    set(flags /W4 /permissive-)
    if(TEVRA_WARNINGS_AS_ERRORS)
      list(APPEND flags /WX)
    endif()
  endif()
  set(${out_var} ${flags} PARENT_SCOPE)
endfunction()

# For targets made only of our own sources (tests, host, benchmarks).
function(tevra_set_warnings target)
  tevra_warning_flags(flags)
  target_compile_options(${target} PRIVATE ${flags})
endfunction()

# For targets that mix our sources with generated ones.
function(tevra_set_source_warnings)
  tevra_warning_flags(flags)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()
