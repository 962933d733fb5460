# The floors of the demo's code, checked on every include of the tree:
#   platform/, extractor/   the bottom: each includes only itself
#   kit/                    what scenes draw with: includes only itself
#   models/                 the 3DS model: kit/ and itself
#   scenes/                 kit/, models/ and its own header; never another scene or the shell
#   shell/                  the top: may include everything below it
# Run with -DSOURCE_DIR=<tree>; fails naming every include that runs upwards.
set(allowed_platform "platform/")
set(allowed_extractor "extractor/")
set(allowed_kit "kit/")
set(allowed_models "models/;kit/")
set(allowed_scenes "kit/;models/")

set(wrong "")
foreach(floor platform extractor kit models scenes)
  file(GLOB sources ${SOURCE_DIR}/${floor}/*.h ${SOURCE_DIR}/${floor}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"")
    get_filename_component(base ${source} NAME_WE)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      set(ok FALSE)
      foreach(prefix IN LISTS allowed_${floor})
        string(FIND "${included}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      # A scene file includes its own header and no other scene's.
      if(floor STREQUAL "scenes" AND included STREQUAL "scenes/${base}.h")
        set(ok TRUE)
      endif()
      if(NOT ok)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        list(APPEND wrong "${shown} includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " listed)
  message(FATAL_ERROR "includes that run against the floors:\n  ${listed}")
endif()
message(STATUS "include floors hold")
