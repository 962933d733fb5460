// Renders the generated scenes through the demo's Model at a few frames to
// PNG files for a person to look at (build folder, content-looks/), and checks
// that the model fills a sensible part of the screen.
#include "model_cases.h"

#include "gl_test.h"
#include "kit/globals.h"
#include "models/model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

class ModelLooks : public GlTest {};

TEST_F(ModelLooks, EachSceneFillsThePictureAtEveryPhase)
{
    const std::filesystem::path folder = std::filesystem::path(DEMO_BINARY_DIR) / "content-looks";
    std::filesystem::create_directories(folder);
    screenWidth = WIDTH;
    screenHeight = HEIGHT;
    // What the tunnel scene leaves on for the models: colour drives the material.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    for (const ModelCase& model : MODEL_CASES) {
        FilePtr built(model.build());
        const std::string path = modelPath(model);
        ASSERT_TRUE(lib3ds_file_save(built.get(), path.c_str()));
        Model shown;
        shown.load(path.c_str());
        std::remove(path.c_str());
        const FilePtr owner(shown.file);
        for (int step = 0; step < 3; ++step) {
            const float frame = static_cast<float>(shown.file->frames) * step / 3;
            lib3ds_file_eval(shown.file, frame);
            glViewport(0, 0, WIDTH, HEIGHT);
            glClearColor(model.background.r, model.background.g, model.background.b, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            shown.render();
            glFinish();
            char name[64];
            std::snprintf(name, sizeof name, "%.8s_%03d.png", model.fileName, static_cast<int>(frame));
            savePng((folder / name).string());

            const Rgba background{static_cast<int>(model.background.r * 255 + 0.5f),
                                  static_cast<int>(model.background.g * 255 + 0.5f),
                                  static_cast<int>(model.background.b * 255 + 0.5f), 0};
            const std::vector<uint8_t> pixels = offscreenReadPixels();
            int covered = 0, samples = 0;
            for (int y = 0; y < HEIGHT; y += 4)
                for (int x = 0; x < WIDTH; x += 4, ++samples) covered += !near(pixel(pixels, x, y), background, 3);
            const double share = static_cast<double>(covered) / samples;
            EXPECT_GT(share, 0.08) << name;
            EXPECT_LT(share, 0.7) << name;
            EXPECT_FALSE(near(readPixel(WIDTH / 2, HEIGHT / 2), background, 3)) << name << ": nothing at the centre";
        }
    }
}

}  // namespace
