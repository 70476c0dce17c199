/*
 * Copies a text byte by byte, leaving out the two- and three-byte UTF-8 sequences of the
 * reordering controls.
 */
#include "core/numbers/bidi_controls.h"

namespace torumea {

std::string without_bidi_controls(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Reads 0 past the end, so a sequence cut short there matches nothing and its bytes are
        // kept.
        const auto byte = [&](std::size_t at) {
            return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
        };
        const unsigned a = byte(i), b = byte(i + 1), c = byte(i + 2);
        const bool arabic_mark = a == 0xD8 && b == 0x9C;
        const bool marks_and_embeddings =
            a == 0xE2 && b == 0x80 && (c == 0x8E || c == 0x8F || (c >= 0xAA && c <= 0xAE));
        const bool isolates = a == 0xE2 && b == 0x81 && c >= 0xA6 && c <= 0xA9;
        if (arabic_mark) {
            ++i;
            continue;
        }
        if (marks_and_embeddings || isolates) {
            // The loop's own step skips the third byte.
            i += 2;
            continue;
        }
        kept += text[i];
    }
    return kept;
}

} // namespace torumea
