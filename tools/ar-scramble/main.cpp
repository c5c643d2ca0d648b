// ar-scramble IN OUT: scrambles a whole file with the client's key (key position 0 at the first
// byte). The operation is its own inverse, so the same command unscrambles.
#include <cstdio>
#include "ArchiveKey.h"
#include "archive_writer.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: ar-scramble IN OUT\n");
        return 2;
    }
    std::string bytes;
    std::string error;
    if (!archive_pack::readFile(argv[1], bytes, &error))
    {
        fprintf(stderr, "ar-scramble: %s\n", error.c_str());
        return 1;
    }
    tulsk_archive::scramble(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    if (!archive_pack::writeFile(argv[2], bytes, &error))
    {
        fprintf(stderr, "ar-scramble: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
