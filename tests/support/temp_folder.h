// A fresh folder of its own under the system's temporary folder, removed with everything in it
// at the end of its scope. Tests run as parallel processes (and from several checkouts at once),
// so a fixed name would be shared between runs that fill it and clean it up at the same time.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tulsk_test")
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / (prefix + "_XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) _path = std::string(name.data()) + "/";
    }
    ~TempFolder()
    {
        if (_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path with a trailing slash; empty when the folder could not be made.
    const std::string& path() const { return _path; }
    // The same without the trailing slash, for code that adds "/name" itself.
    std::string folder() const { return _path.empty() ? _path : _path.substr(0, _path.size() - 1); }

    // Writes a file (making its folders) below the folder; answers its full path.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const std::string full = _path + relative;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return full;
    }

private:
    std::string _path;
};
