#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <ftw.h>

// A fresh directory under /tmp, removed with everything in it at the end of the scope.
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/tulsk_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        _path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir()
    {
        if (!_path.empty())
            nftw(_path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return _path; }

    // Writes a file (creating its directories) under the temporary directory; answers its path.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const std::string full = _path + relative;
        for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1))
            mkdir(full.substr(0, slash).c_str(), 0755);
        FILE* fp = fopen(full.c_str(), "wb");
        if (fp)
        {
            fwrite(content.data(), 1, content.size(), fp);
            fclose(fp);
        }
        return full;
    }

    static std::string read(const std::string& full)
    {
        std::string out;
        FILE* fp = fopen(full.c_str(), "rb");
        if (!fp)
            return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), fp)) > 0)
            out.append(buf, n);
        fclose(fp);
        return out;
    }

private:
    std::string _path;
};
