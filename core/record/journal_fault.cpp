/*
 * Carries a journal_fault through std::error_code and back: make_error_code pairs its number with
 * the journal's category, which words it and maps it to a portable condition, and journal_fault_of
 * recovers it.
 */
#include "core/record/journal_fault.h"

namespace torumea {

namespace {

class journal_fault_category : public std::error_category {
public:
    const char* name() const noexcept override { return "journal"; }

    std::string message(int value) const override {
        switch (static_cast<journal_fault>(value)) {
        case journal_fault::damaged:
            return "the journal is damaged";
        case journal_fault::too_new:
            return "the journal was written by a newer version";
        case journal_fault::full:
            return "no space left for the journal";
        case journal_fault::read_only:
            return "the journal may not be written";
        case journal_fault::busy:
            return "the journal is locked by another program";
        case journal_fault::io:
            return "input/output error on the journal";
        case journal_fault::other:
            break;
        }
        // Reached by other and by a number outside the enum.
        return "the journal failed";
    }

    // Comparing a code with a std::errc asks this; a fault with no near condition keeps its own
    // number and category, so it equals no std::errc.
    std::error_condition default_error_condition(int value) const noexcept override {
        switch (static_cast<journal_fault>(value)) {
        case journal_fault::full:
            return std::errc::no_space_on_device;
        case journal_fault::read_only:
            return std::errc::permission_denied;
        case journal_fault::busy:
            return std::errc::device_or_resource_busy;
        case journal_fault::io:
            return std::errc::io_error;
        case journal_fault::damaged:
        case journal_fault::too_new:
        case journal_fault::other:
            break;
        }
        return {value, *this};
    }
};

} // namespace

const std::error_category& journal_category() {
    // Categories compare by address, so every journal code must share this one object.
    static const journal_fault_category category;
    return category;
}

std::error_code make_error_code(journal_fault fault) {
    return {static_cast<int>(fault), journal_category()};
}

journal_fault journal_fault_of(const std::error_code& code) {
    // The number means something only within its category: a generic code of 3 would otherwise
    // read as full.
    return code.category() == journal_category() ? static_cast<journal_fault>(code.value())
                                                 : journal_fault::other;
}

} // namespace torumea
