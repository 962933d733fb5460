# Every library the project links, found once for all folders.
find_package(PkgConfig REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(DEVIL REQUIRED IMPORTED_TARGET IL ILU ILUT)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
find_library(LIB3DS_LIBRARY NAMES 3ds REQUIRED)
find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h REQUIRED)
add_library(lib3ds::lib3ds UNKNOWN IMPORTED)
set_target_properties(lib3ds::lib3ds PROPERTIES
  IMPORTED_LOCATION ${LIB3DS_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LIB3DS_INCLUDE_DIR})
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
