// The converter's exit statuses, for every part of the converter that ends a
// run and for the tests that check how a run ended.
#pragma once

namespace zeb {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsageOrMemory = 1;
inline constexpr int kExitCannotOpenPackage = 2;
inline constexpr int kExitCannotWrite = 3;
inline constexpr int kExitDamagedPackage = 4;
inline constexpr int kExitTooManyObjects = 5;
// The final step failed and could not put every old file back.
inline constexpr int kExitPartlyInstalled = 6;

}  // namespace zeb
