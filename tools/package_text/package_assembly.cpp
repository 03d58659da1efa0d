#include "tools/package_text/package_text.hpp"

namespace zeb::text {

Bytes assemble(const PackageText& text) {
    // The package's items up to the tail's, then the tail.
    return text.package.bytes_until([&](Part part, Bytes& out) {
        if (!text.tail || text.tail->after != part) return false;
        append_bytes(out, text.tail->bytes);
        return true;
    });
}

}  // namespace zeb::text
