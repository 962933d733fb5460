#pragma once
// The demo's two 3DS scenes, built in code. Both are plain lib3ds files,
// owned by the caller (lib3ds_file_free).
#include <lib3ds/file.h>

// "rirazaz2.3ds": the greetings model, a beating heart in a gyroscope of rings
// with the group's letters and a swarm of orbs circling it.
Lib3dsFile* buildGreetingsModel();

// "mond.3ds": a cratered moon with an orbiting probe and a belt of tumbling rocks.
Lib3dsFile* buildMoonModel();
