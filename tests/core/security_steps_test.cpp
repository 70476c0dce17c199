// The table of price steps kept per security in the journal.
#include "core/journal/security_steps.h"

#include "tests/core/ledger_folder.h"

#include <gtest/gtest.h>

namespace torumea {
namespace {

class SecuritySteps : public testing::ledger_folder_test {
protected:
    std::filesystem::path file() const { return folder / "k_journal.db"; }
};

TEST_F(SecuritySteps, KeptWithTheSecurityAcrossOpenings) {
    {
        journal book(file());
        EXPECT_FALSE(finer_steps_of(book, "7203"));
        keep_finer_steps(book, "7203", true);
        keep_finer_steps(book, "", true); // no security: nothing to keep
        EXPECT_TRUE(finer_steps_of(book, "7203"));
        EXPECT_FALSE(finer_steps_of(book, "130A"));
        EXPECT_FALSE(finer_steps_of(book, ""));
    }
    journal book(file());
    EXPECT_TRUE(finer_steps_of(book, "7203"));
    EXPECT_EQ(book.securities().size(), 1u);
    keep_finer_steps(book, "7203", false);
    EXPECT_FALSE(finer_steps_of(book, "7203"));
}

} // namespace
} // namespace torumea
