// zebinst's exit statuses (a signal that ends the installation ends it by
// that signal, 128 + its number to the shell).
#pragma once

#include "platform/program/exit_status.hpp"

namespace zeb::installer {

// Every chosen package was installed, none was chosen, or Esc ended the
// screen; --list, --help and --version.
inline constexpr int kInstallDone = 0;
// A chosen package was not installed (the summary says which and why), an
// archive could not be read, or the screen cannot be shown.
inline constexpr int kInstallIncomplete = 1;
// A usage error, or --help, --version or --list could not be written: the
// tools' status.
inline constexpr int kInstallUsageOrOutput = tools::kToolUsageOrFile;

}  // namespace zeb::installer
