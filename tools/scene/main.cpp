// quillet-scene OUT.png: draws the drawing test scene and writes it.
#include "platform/Device.h"
#include "platform/PngWriter.h"
#include "tools/scene/Scene.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillet-scene OUT.png\n");
        return 2;
    }
    platform::Device device;
    device.MakeCurrent();
    if (!platform::WritePng(scene::DrawScene(), argv[1])) {
        std::fprintf(stderr, "quillet-scene: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
