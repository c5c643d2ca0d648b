// archive-pack OUT DIR: packs every file under DIR into the patch archive OUT; each entry's name is
// its path relative to DIR (for example src/tulsk.lcode), names and data scrambled.
#include <cstdio>
#include "archive_writer.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: archive-pack OUT DIR\n");
        return 2;
    }
    std::vector<archive_pack::Entry> entries;
    std::string archive;
    std::string error;
    if (!archive_pack::collect(argv[2], entries, &error) || !archive_pack::build(entries, archive, &error) ||
        !archive_pack::writeFile(argv[1], archive, &error))
    {
        fprintf(stderr, "archive-pack: %s\n", error.c_str());
        return 1;
    }
    printf("archive-pack: %zu entries, %zu bytes\n", entries.size(), archive.size());
    return 0;
}
