// The game's program. Until scenes load from content, it runs an empty world
// headless for a number of frames and says so.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace {

void PrintUsage() {
    std::puts(
        "usage: stealth [--headless] [--frames N]\n"
        "  --headless   run without a window (the only mode so far)\n"
        "  --frames N   number of frames to run (default 60)\n"
        "  --help       this text");
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        }
        if (arg == "--headless") {
            continue;
        }
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
            if (frames < 0) {
                std::fprintf(stderr, "stealth: --frames needs a number of frames >= 0\n");
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "stealth: unknown argument '%s'\n", argv[i]);
        PrintUsage();
        return 2;
    }

    engine::World world;
    world.CreateScene("Empty");
    world.RunFrames(frames);
    std::printf("stealth: ran %lld frames of an empty world headless (no content is loaded yet)\n",
                static_cast<long long>(world.GetClock().FrameCount()));
    return 0;
}
