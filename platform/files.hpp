// The file layer: DOS-style name lookup that ignores case, folders held
// open, whole-file reads, and buffered readers and writers whose every
// operation is checked. A failure throws FileError naming the file.
#pragma once

#include "platform/file_error.hpp"
#include "platform/file_reader.hpp"
#include "platform/file_writer.hpp"
#include "platform/folder.hpp"
#include "platform/paths.hpp"
#include "platform/whole_file.hpp"
