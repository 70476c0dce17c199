// A fresh folder for each ledger test, and reading and writing files in it byte for byte.
#pragma once

#include "core/record/global_ram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace torumea::testing {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void put_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A new folder under the system's temporary one whose name no other run, here or in another
// process, can have. Others may enter and read it: the tests run as nobody work in it.
inline std::filesystem::path fresh_folder(std::string prefix) {
    namespace fs = std::filesystem;
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    static std::mt19937_64 draw{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        const fs::path path = base / (prefix + "-" + std::to_string(draw() % 1000000000));
        // False when the name is taken, by this run or another.
        if (!fs::create_directory(path)) continue;
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return path;
    }
}

// The default record with a balance of its own, so that every save shows.
inline global_ram with_balance(std::int32_t balance) {
    global_ram ram = default_ram();
    ram.cash_hist[0] = balance;
    return ram;
}

class ledger_folder_test : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder =
            fresh_folder("torumea-" + std::string(test->test_suite_name()) + "-" + test->name());
        ledger = folder / "k_cash.dat";
    }
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    void put(const std::string& text) const { put_file(ledger, text); }

    std::filesystem::path folder;
    std::filesystem::path ledger;
};

} // namespace torumea::testing
