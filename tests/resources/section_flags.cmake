# cmake -DREADELF=... -DSECTION=... -DMODULE=... -P section_flags.cmake
# Fails unless MODULE holds SECTION as a section that the loader never maps
# (not allocated) and that is not writable.
execute_process(COMMAND ${READELF} -S -W ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} cannot read ${MODULE}")
endif()
string(REPLACE "." "\\." section_pattern "${SECTION}")
# [Nr] Name Type Address Off Size ES Flg Lk Inf Al
if(NOT table MATCHES "\\] ${section_pattern} +PROGBITS +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +([A-Z]*) +[0-9]+ +[0-9]+ +[0-9]+\n")
  message(FATAL_ERROR "${MODULE} has no PROGBITS section ${SECTION}:\n${table}")
endif()
set(flags "${CMAKE_MATCH_1}")
if("${flags}" MATCHES "[AW]")
  message(FATAL_ERROR "${SECTION} of ${MODULE} has the flags ${flags}; it must be neither allocated nor writable")
endif()
