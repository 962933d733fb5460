// The real demo under Xvfb with one of its two 3D scene files missing.
#include "process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path RUN_DIR = DEMO_RUN_DIR;

// Waits for a reader on the pipe, then hands it the bytes; false if none came.
bool feedPipe(const fs::path& pipe, const std::vector<char>& bytes, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
        fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (fd < 0) return false;
    fcntl(fd, F_SETFL, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += size_t(wrote);
    }
    close(fd);
    return done == bytes.size();
}

// The greetings model comes through a pipe, so the test sees the demo read it
// to the end before it finds the moon model missing.
TEST(ModelEndToEnd, AMissingMoonModelEndsTheDemoWithStatusOneAfterTheGreetingsModelLoads)
{
    if (!fs::exists(RUN_DIR / "data.dat") || !fs::exists(RUN_DIR / "data/rirazaz2.3ds"))
        GTEST_SKIP() << "no run folder at " << RUN_DIR;
    const fs::path folder = fs::path(::testing::TempDir()) / ("model_e2e_" + std::to_string(getpid()));
    fs::create_directories(folder / "data");
    for (const char* name : {"demo", "data.dat", "data.rar"}) fs::copy_file(RUN_DIR / name, folder / name);
    ASSERT_EQ(mkfifo((folder / "data/rirazaz2.3ds").c_str(), 0600), 0);
    std::ifstream in(RUN_DIR / "data/rirazaz2.3ds", std::ios::binary);
    const std::vector<char> greetings(std::istreambuf_iterator<char>(in), {});

    VirtualDisplay display;
    ASSERT_TRUE(display.start()) << "Xvfb did not start";
    Process demo;
    ASSERT_TRUE(demo.start({(folder / "demo").string()},
                           {"DISPLAY=" + display.name, "SDL_AUDIODRIVER=dummy", "DEMO_TRACE=1"}, folder.string()));
    EXPECT_TRUE(feedPipe(folder / "data/rirazaz2.3ds", greetings, 120)) << "the greetings model was not read";
    EXPECT_EQ(demo.wait(60), 1) << demo.stderrText();
    EXPECT_EQ(demo.stderrText().find("demo: running"), std::string::npos) << "the demo started playing";
    fs::remove_all(folder);
}

}  // namespace
