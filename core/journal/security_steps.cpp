/*
 * Reads and writes a security's TOPIX500 mark in the journal; an empty code reads as false and
 * writes nothing.
 */
#include "core/journal/security_steps.h"

namespace torumea {

bool finer_steps_of(const journal& book, std::string_view code) {
    if (code.empty()) return false;
    const std::optional<security_facts> facts = book.security(code);
    return facts && facts->topix500;
}

void keep_finer_steps(journal& book, std::string_view code, bool topix500) {
    if (code.empty()) return;
    book.set_topix500(code, topix500);
}

} // namespace torumea
