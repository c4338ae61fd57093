// A fresh temporary directory per test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// An empty path_ marks a directory that could not be made. Copying is deleted because two owners
// would both remove the same directory.
class temp_dir {
public:
    temp_dir()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string, and
        // path_ is set only once the directory exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnov_files_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~temp_dir()
    {
        std::error_code ignored;
        if (!path_.empty()) {
            // Read-only entries must not stop the clean-up.
            for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(path_, ignored);
        }
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_bytes(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode keeps line feeds as they are, and trunc replaces an existing file.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> read_bytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    // Stream buffer iterators take raw bytes, white space included. A file that cannot be opened
    // gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes 0, 1, 2 ... with a period that is no power of two, so misplaced data shows.
inline std::vector<std::uint8_t> counting_bytes(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    // Byte 250 holds 250 and byte 251 holds 0 again. Byte 256 holds 5, so a block displaced by 256
    // differs from the expected one.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}
