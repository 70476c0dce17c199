// A fresh folder for each ledger test, and reading and writing files in it byte for byte.
#pragma once

#include "core/global_ram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace torumea::testing {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void put_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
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
        namespace fs = std::filesystem;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests have a "/" in their names: one folder all the same.
        std::string name = std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()) +
                           "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = fs::temp_directory_path() / ("torumea-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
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
