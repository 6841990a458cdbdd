# Warning flags for the project's own code. Code that Qt's tools generate
# (QML compilation units, type registrations) is not held to them
# (tevra_generated_sources_apart in TevraCompileTime.cmake).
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

# For a target's own sources.
function(tevra_set_warnings target)
  tevra_warning_flags(flags)
  target_compile_options(${target} PRIVATE ${flags})
endfunction()
