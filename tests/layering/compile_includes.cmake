# cmake -DCOMPILER=c++ -DFLAGS=file -DLIBRARY=name -DSCRATCH=dir -DREFUSED=h;... -DFOUND=h;... -P compile_includes.cmake
# Compiles one include of each header as a source of LIBRARY would be, and
# names every header that builds where it must not, or fails where it must.
file(MAKE_DIRECTORY ${SCRATCH})
set(wrong)

function(compile_include header result_var output_var)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(probe ${SCRATCH}/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only @${FLAGS} ${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

foreach(header IN LISTS REFUSED)
  compile_include(${header} result output)
  string(REPLACE "." "\\." pattern "${header}")
  # gcc says "h: No such file or directory", clang "'h' file not found".
  if(result EQUAL 0)
    list(APPEND wrong "${LIBRARY} includes ${header} against the arrows, and it builds")
  elseif(NOT output MATCHES "'?${pattern}'?(: No such file or directory| file not found)")
    list(APPEND wrong "${LIBRARY} including ${header} fails, but not for want of the header:\n${output}")
  endif()
endforeach()

foreach(header IN LISTS FOUND)
  compile_include(${header} result output)
  if(NOT result EQUAL 0)
    list(APPEND wrong "${LIBRARY} links the library of ${header} but cannot include it:\n${output}")
  endif()
endforeach()

list(LENGTH REFUSED refused_count)
list(LENGTH FOUND found_count)
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${LIBRARY}: ${refused_count} folders refused, ${found_count} links found")
