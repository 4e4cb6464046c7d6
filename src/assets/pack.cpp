// The data pack: directory lookup, the pack file and loose files, all opened for reading only.
#include "assets/pack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "assets/pack_directory.h"
#include "platform/errors.h"

namespace {

constexpr const char* kPackFileName = "datafile.dat";
// Where an installed show keeps its pack, relative to the folder of its executable.
constexpr const char* kInstalledPackPath = "/../share/ostravel/datafile.dat";

// The pack in the working folder when there is one there (a build-tree run, or a viewer's own
// copy); otherwise the installed pack under the executable's prefix.
std::string packPath() {
    struct stat info {};
    if (stat(kPackFileName, &info) == 0) return kPackFileName;
#ifdef _WIN32
    // Not installed on Windows: the show runs from the folder its zip was unpacked into.
    return kPackFileName;
#else
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0) return kPackFileName;
    std::string installed(executable, static_cast<size_t>(length));
    installed = installed.substr(0, installed.rfind('/')) + kInstalledPackPath;
    if (stat(installed.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return installed;
    return kPackFileName;
#endif
}

// The pack, opened and checked to be a regular file (reading a folder yields no data).
FILE* openPackFile() {
    FILE* file = std::fopen(packPath().c_str(), "rb");
    if (!file) {
        fatalError("error opening datafile.dat");
        return nullptr;
    }
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        fatalError("datafile.dat is not a regular file");
        return nullptr;
    }
    return file;
}

// The first directory record whose name matches byte for byte, or null for a loose file.
const PackEntry* findEntry(const char* name) {
    for (const PackEntry& entry : packDirectory) {
        if (std::strncmp(entry.name, name, sizeof entry.name) == 0) return &entry;
    }
    return nullptr;
}

// The pack positioned at the entry. A pack too short to hold the whole entry is refused rather
// than handing out a stream or buffer that silently runs dry.
FILE* openPackAt(const PackEntry& entry) {
    FILE* file = openPackFile();
    if (!file) return nullptr;
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || info.st_size < int64_t{entry.offset} + entry.size) {
        std::fclose(file);
        fatalErrorf("datafile.dat is too short for %s", entry.name);
        return nullptr;
    }
    if (std::fseek(file, entry.offset, SEEK_SET) != 0) {
        std::fclose(file);
        fatalError("error opening datafile.dat");
        return nullptr;
    }
    return file;
}

// A loose file with its length. Directories and other non-files are refused like a missing
// file, since reading them yields no data.
FILE* openLoose(const char* name, int64_t* length) {
    FILE* file = std::fopen(name, "rb");
    struct stat info {};
    if (!file || fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (file) std::fclose(file);
        fatalErrorf("error opening file: %s", name);
        return nullptr;
    }
    // Sizes travel as int32; a longer file would report a wrapped length.
    if (info.st_size > INT32_MAX) {
        std::fclose(file);
        fatalErrorf("file too large: %s", name);
        return nullptr;
    }
    *length = info.st_size;
    return file;
}

} // namespace

FILE* packOpen(const char* name) {
    if (const PackEntry* entry = findEntry(name)) return openPackAt(*entry);
    int64_t length = 0;
    return openLoose(name, &length);
}

std::unique_ptr<uint8_t[]> packLoad(const char* name) {
    const PackEntry* entry = findEntry(name);
    int64_t length = 0;
    FILE* file = entry ? openPackAt(*entry) : openLoose(name, &length);
    if (!file) return nullptr;
    if (entry) length = entry->size;

    std::unique_ptr<uint8_t[]> buffer(new uint8_t[length]);
    const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(length), file);
    std::fclose(file);
    if (got != static_cast<size_t>(length)) {
        // The file shrank or failed under us: no buffer with a tail of unspecified bytes.
        if (entry) {
            fatalErrorf("error reading %s from datafile.dat", name);
        } else {
            fatalErrorf("error reading file: %s", name);
        }
        return nullptr;
    }
    return buffer;
}

int32_t packSize(const char* name) {
    if (const PackEntry* entry = findEntry(name)) return entry->size;
    int64_t length = 0;
    FILE* file = openLoose(name, &length);
    if (!file) return 0;
    std::fclose(file);
    return static_cast<int32_t>(length);
}

void packCheck() {
    FILE* file = openPackFile();
    if (!file) return;
    struct stat info {};
    const int64_t size = fstat(fileno(file), &info) == 0 ? info.st_size : -1;
    std::fclose(file);
    if (size != kPackFileSize)
        fatalErrorf("datafile.dat is %lld bytes long, not %lld: it belongs to another version of the show",
                    static_cast<long long>(size), static_cast<long long>(kPackFileSize));
}
