// armature-gen: writes a small test armature (sheet and export document) into a folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "armature_writer.h"
#include "demo_art.h"

// Command-line entry for the armature generator. Exactly "--demo RESDIR" writes the demo art; any
// other arguments are parsed into a folder plus Options and handed to writeArmature. It exits 0 on
// success, 1 when writing fails and 2 on a usage error.
int main(int argc, char** argv)
{
    armature_gen::Options options;
    std::string dir;
    // The demo form needs exactly two arguments. If "--demo" appears among other flags, the loop
    // treats it as an unknown flag and prints usage.
    if (argc == 3 && std::strcmp(argv[1], "--demo") == 0) {
        std::string error;
        if (!armature_gen::writeDemoArt(argv[2], &error)) {
            std::fprintf(stderr, "armature-gen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A flag given last gets an empty value, so a trailing --name ends in usage and a trailing
        // --palette or --content-scale yields 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--name") options.name = next();
        else if (a == "--palette") options.palette = std::atoi(next().c_str());
        else if (a == "--binary") options.twin = armature_gen::Twin::Both;
        else if (a == "--binary-only") options.twin = armature_gen::Twin::BinaryOnly;
        else if (a == "--keep-pix-format") options.keepPixelFormat = true;
        else if (a == "--frame-prefix") options.framePrefix = next();
        else if (a == "--content-scale") options.contentScale = float(std::atof(next().c_str()));
        else if (!a.empty() && a[0] != '-' && dir.empty()) dir = a;
        else {
            // An unknown flag or a second folder clears dir, so the check below prints usage.
            dir.clear();
            break;
        }
    }
    if (dir.empty() || options.name.empty()) {
        std::fprintf(stderr,
                     "usage: armature-gen DIR [--name NAME] [--palette N] [--binary | --binary-only]\n"
                     "                    [--keep-pix-format] [--content-scale S] [--frame-prefix P]\n"
                     "       armature-gen --demo RESDIR\n"
                     "writes DIR/NAME.ExportJson (or its binary twin), DIR/NAME0.png and DIR/NAME0.plist;\n"
                     "--demo writes the art of the demo battle under RESDIR/battlefield\n");
        return 2;
    }
    std::string error;
    if (!armature_gen::writeArmature(dir, options, &error)) {
        std::fprintf(stderr, "armature-gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
