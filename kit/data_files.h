#pragma once
// The demo's data files by name: read by the shell, by capture and by the
// build (tools/rundata reads the quoted names here, as it reads the picture
// table), so that each name is spelled once.

// The 44 pictures (kit/picture_table.h) and the MP3 stream.
inline constexpr char DATA_ARCHIVE[] = "data.dat";
// The module song.
inline constexpr char MODULE_ARCHIVE[] = "data.rar";
inline constexpr char DATA_PASSWORD[] = "vyr";

inline constexpr char MUSIC_STREAM_MEMBER[] = "houze.mp3";
inline constexpr char MUSIC_MODULE_MEMBER[] = "chip.mod";

// The two 3D scenes, plain files beside the demo.
inline constexpr char GREETINGS_MODEL_FILE[] = "data/rirazaz2.3ds";
inline constexpr char MOON_MODEL_FILE[] = "data/mond.3ds";
