// Renders the generated scenes at a few frames to PNG files for a person to
// look at (build folder, content-looks/), and checks that the model fills a
// sensible part of the screen.
#include "model_cases.h"

#include "gl_test.h"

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
    for (const ModelCase& model : MODEL_CASES) {
        FilePtr file = savedAndLoaded(model);
        ASSERT_NE(file, nullptr);
        // Frames at 0, one third and two thirds of the model's frame count: 90 frames give 0, 30
        // and 60.
        for (int step = 0; step < 3; ++step) {
            const float frame = static_cast<float>(file->frames) * step / 3;
            ASSERT_TRUE(drawModelView(file.get(), frame, WIDTH, HEIGHT, model.background));
            char name[64];
            // The name is cut to eight characters so every file name fits the buffer.
            std::snprintf(name, sizeof name, "%.8s_%03d.png", model.fileName, static_cast<int>(frame));
            savePng((folder / name).string());

            // The clear colour rounded to bytes, as a read-back pixel of the background would hold
            // it.
            const Rgba background{static_cast<int>(model.background.r * 255 + 0.5f),
                                  static_cast<int>(model.background.g * 255 + 0.5f),
                                  static_cast<int>(model.background.b * 255 + 0.5f), 0};
            const std::vector<uint8_t> pixels = offscreenReadPixels();
            int covered = 0, samples = 0;
            // Every fourth pixel in both directions is sampled; the share that differs from the
            // background must fall between 8% and 70% of the samples.
            for (int y = 0; y < HEIGHT; y += 4)
                for (int x = 0; x < WIDTH; x += 4, ++samples) covered += !near(pixel(pixels, x, y), background, 3);
            const double share = static_cast<double>(covered) / samples;
            EXPECT_GT(share, 0.08) << name;
            EXPECT_LT(share, 0.7) << name;
            // The centre pixel must not be background, so the model sits in the middle.
            EXPECT_FALSE(near(readPixel(WIDTH / 2, HEIGHT / 2), background, 3)) << name << ": nothing at the centre";
        }
    }
}

}  // namespace
