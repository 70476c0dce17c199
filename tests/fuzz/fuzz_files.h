// The files a fuzz target writes for each input: one folder per process, and whole files put
// into it and read back.
#pragma once

#include "tests/fuzz/fuzz_check.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace torumea::fuzz {

// One folder per process (named after the target), made empty at start and removed at exit.
struct scratch_folder {
    std::filesystem::path path;
    explicit scratch_folder(std::string_view target)
        : path(std::filesystem::temp_directory_path() /
               ("torumea-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()))) {
        empty();
    }
    ~scratch_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    void empty() const {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path);
    }
};

inline void put(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    check(static_cast<bool>(out), "the target writes its files");
}

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace torumea::fuzz
