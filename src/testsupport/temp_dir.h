#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <string>

namespace testsupport {

class Temp_Dir {
public:
    Temp_Dir();
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    // Absolute path without a trailing "/".
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes bytes to a file (plain POSIX, for fixtures); false on failure.
bool write_file(const std::string& path, const std::string& bytes);
// Reads a whole file; empty on failure.
std::string read_file(const std::string& path);

}  // namespace testsupport
