// The whole boundary between the installer and the screen: read the video
// mode, show the text buffer, wait for a key, give the screen back. The
// installer draws only into a TextVideo; a back end shows it.
#pragma once

#include <cstdint>

#include "platform/dos_on_linux/text_video.hpp"

namespace zeb::dos {

inline constexpr int kColourTextMode = 3;
inline constexpr int kMonochromeTextMode = 7;

class Terminal {
public:
    virtual ~Terminal() = default;

    // 7 for a monochrome screen, 3 for a colour one.
    virtual int read_video_mode() = 0;
    // Shows the buffer's cells and its cursor.
    virtual void update(const TextVideo& video) = 0;
    // Waits for a key and gives its BIOS code (bios_keys.hpp).
    virtual std::uint16_t get_key() = 0;
    // Leaves the full-screen view and gives the terminal back in its normal
    // state; what was written to it before stays readable.
    virtual void restore_video_mode() = 0;
};

}  // namespace zeb::dos
