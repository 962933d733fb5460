# demo_add_subfolders(): adds every folder beside the calling CMakeLists.txt
# that has a CMakeLists.txt of its own, so a new tool, test folder, benchmark
# or fuzz target needs no line anywhere else.
function(demo_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS dirs)
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
