// Following symbolic links to the file they name.
#include "output_path.h"

#include <filesystem>
#include <system_error>

namespace {
// As many links as the system itself follows before it gives up on a loop.
constexpr int kMostLinks = 40;
} // namespace

std::string writtenPath(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path at(path);
    std::error_code error;
    for (int links = 0; links < kMostLinks && fs::is_symlink(at, error); ++links) {
        const fs::path target = fs::read_symlink(at, error);
        if (error) break;
        // A relative target is relative to the link's folder; one that does not exist yet is made.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}
