# Run by CPack on the staged files before it packs them: drops the
# compiler's .comment section from the programs, as Debian's own packaging
# does (CPack's strip keeps it).
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_ZEB_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not drop the .comment section of ${program}")
  endif()
endforeach()
