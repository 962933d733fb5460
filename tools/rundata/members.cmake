# What goes into the demo's two archives, in the order the archives hold them.
# Shared by the build of the run folder and by the test that rebuilds it.

# The pictures by texture slot, 0 to 43, read from the demo's own table.
file(READ ${CMAKE_SOURCE_DIR}/kit/picture_table.h DEMO_PICTURE_TABLE)
string(REGEX MATCHALL "[a-z0-9_]+\\.jpg" DEMO_PICTURE_MEMBERS "${DEMO_PICTURE_TABLE}")
list(LENGTH DEMO_PICTURE_MEMBERS DEMO_PICTURE_COUNT)
if(NOT DEMO_PICTURE_COUNT EQUAL 44)
  message(FATAL_ERROR "kit/picture_table.h names ${DEMO_PICTURE_COUNT} pictures, not 44")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kit/picture_table.h)
# The archives' other members, the password and the scene files, from the
# demo's own list of its data files.
file(READ ${CMAKE_SOURCE_DIR}/kit/data_files.h DEMO_DATA_FILES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kit/data_files.h)
function(demo_data_name variable name)
  if(NOT DEMO_DATA_FILES MATCHES "${name}\\[\\] = \"([^\"]+)\"")
    message(FATAL_ERROR "kit/data_files.h does not name ${name}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
demo_data_name(DEMO_DATA_ARCHIVE DATA_ARCHIVE)
demo_data_name(DEMO_MODULE_ARCHIVE MODULE_ARCHIVE)
demo_data_name(DEMO_MUSIC_STREAM MUSIC_STREAM_MEMBER)
demo_data_name(DEMO_MUSIC_MODULE MUSIC_MODULE_MEMBER)
demo_data_name(DEMO_DATA_PASSWORD DATA_PASSWORD)
demo_data_name(DEMO_GREETINGS_MODEL GREETINGS_MODEL_FILE)
demo_data_name(DEMO_MOON_MODEL MOON_MODEL_FILE)
set(DEMO_DAT_MEMBERS ${DEMO_PICTURE_MEMBERS} ${DEMO_MUSIC_STREAM})
set(DEMO_RAR_MEMBERS ${DEMO_MUSIC_MODULE})
# The scene files lie in the run folder's data/; the generator writes their base names.
get_filename_component(DEMO_GREETINGS_MODEL ${DEMO_GREETINGS_MODEL} NAME)
get_filename_component(DEMO_MOON_MODEL ${DEMO_MOON_MODEL} NAME)
set(DEMO_MODEL_FILES ${DEMO_GREETINGS_MODEL} ${DEMO_MOON_MODEL})

# Archive times come from here, so the same sources give the same archive bytes.
set(DEMO_DATA_EPOCH 1122940800)
