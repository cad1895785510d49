# cmake -DROOT=source-dir -P climbing_includes.cmake
# Names every include of a source of the tree whose path has a ".." in it:
# such an include is found relative to the including file, past the include
# scopes, so it would reach a folder the file's library does not link.
# The folders of the tree, not the build folders inside it.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${ROOT}/${folder} OR folder MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${ROOT}
       ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.c ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.rc)
  list(APPEND sources ${found})
endforeach()
file(GLOB top_sources LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.c ${ROOT}/*.cpp)
list(APPEND sources ${top_sources})
set(climbing)
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\.[/\\\\]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND climbing "${source}: ${line}")
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n" text)
  message(FATAL_ERROR "includes that climb out of their folder past the include scopes; name the header from the "
                      "top of the tree (\"entry/dispatch.h\") and link its library:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, no include climbs out of its folder")
