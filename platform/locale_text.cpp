#include "platform/locale_text.hpp"

#include <cwchar>
#include <langinfo.h>
#include <string_view>

namespace zeb {

bool locale_has_own_character_set() {
    const std::string_view set = nl_langinfo(CODESET);
    return set != "UTF-8" && set != "ANSI_X3.4-1968";
}

Utf8Piece decode_locale_text(std::string_view text, std::size_t at) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
    if (length == static_cast<std::size_t>(-1)) return {Utf8Piece::malformed, 1, 0};
    if (length == static_cast<std::size_t>(-2)) return {Utf8Piece::cut_short, text.size() - at, 0};
    return {Utf8Piece::character, length == 0 ? 1 : length, static_cast<char32_t>(character)};
}

}  // namespace zeb
