# cmake -DPACKER=<rar2pack> -DARCHIVE=<file> -DMEMBER_DIR=<dir> -DMEMBERS=<a,b,...>
#       -DEPOCH=<seconds> -DPASSWORD=<text> -P pack_archive.cmake
# Packs MEMBERS (names relative to MEMBER_DIR, stored as given) into a fresh ARCHIVE:
# best compression, multimedia where it pays, encrypted.
foreach(var PACKER ARCHIVE MEMBER_DIR MEMBERS EPOCH PASSWORD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack_archive.cmake: ${var} is not set")
  endif()
endforeach()

# Commas, not semicolons, so that the list survives a custom command's argument handling.
string(REPLACE "," ";" MEMBERS "${MEMBERS}")

# The packer adds to an existing archive; start from nothing so a rebuild is a rebuild.
file(REMOVE ${ARCHIVE})
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
execute_process(
  COMMAND ${PACKER} a -m5 -mm -p ${PASSWORD} ${ARCHIVE} ${MEMBERS}
  WORKING_DIRECTORY ${MEMBER_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${ARCHIVE})
  message(FATAL_ERROR "packing ${ARCHIVE} failed: ${status}")
endif()
