// lcode-encode --dict code.dic IN.lua OUT.lcode      encodes one script against a word list
// lcode-encode --make-dict code.dic A.lua B.lua ...   builds a word list from a set of scripts
#include <cstdio>
#include <cstring>
#include "archive_writer.h"
#include "lcode_writer.h"

namespace {

int usage()
{
    fprintf(stderr,
            "usage: lcode-encode --dict code.dic IN.lua OUT.lcode\n"
            "       lcode-encode --make-dict code.dic A.lua [B.lua ...]\n");
    return 2;
}

int failWith(const std::string& message)
{
    fprintf(stderr, "lcode-encode: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (argc == 5 && strcmp(argv[1], "--dict") == 0)
    {
        std::string dict, source, out;
        if (!archive_pack::readFile(argv[2], dict, &error) || !archive_pack::readFile(argv[3], source, &error))
            return failWith(error);
        if (!lcode::encode(dict, source, out, &error))
            return failWith(std::string(argv[3]) + ": " + error);
        if (!archive_pack::writeFile(argv[4], out, &error))
            return failWith(error);
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "--make-dict") == 0)
    {
        std::vector<std::string> sources;
        for (int i = 3; i < argc; ++i)
        {
            std::string s;
            if (!archive_pack::readFile(argv[i], s, &error))
                return failWith(error);
            // A script that encoding would refuse must not shape the word list either.
            if (!lcode::checkSource(s, &error))
                return failWith(std::string(argv[i]) + ": " + error);
            sources.push_back(std::move(s));
        }
        if (!archive_pack::writeFile(argv[2], lcode::makeDict(sources), &error))
            return failWith(error);
        return 0;
    }
    return usage();
}
