# What goes into the demo's two archives, in the order the archives hold them.
# Shared by the build of the run folder and by the test that rebuilds it.

# The pictures by texture slot, 0 to 43, read from the demo's own table.
file(READ ${CMAKE_SOURCE_DIR}/shell/picture_table.h DEMO_PICTURE_TABLE)
string(REGEX MATCHALL "[a-z0-9_]+\\.jpg" DEMO_PICTURE_MEMBERS "${DEMO_PICTURE_TABLE}")
list(LENGTH DEMO_PICTURE_MEMBERS DEMO_PICTURE_COUNT)
if(NOT DEMO_PICTURE_COUNT EQUAL 44)
  message(FATAL_ERROR "shell/picture_table.h names ${DEMO_PICTURE_COUNT} pictures, not 44")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shell/picture_table.h)
set(DEMO_DAT_MEMBERS ${DEMO_PICTURE_MEMBERS} houze.mp3)
set(DEMO_RAR_MEMBERS chip.mod)
set(DEMO_MODEL_FILES rirazaz2.3ds mond.3ds)

# Archive times come from here, so the same sources give the same archive bytes.
set(DEMO_DATA_EPOCH 1122940800)
set(DEMO_DATA_PASSWORD vyr)
