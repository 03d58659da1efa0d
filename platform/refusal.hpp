// An input that a program refuses: it breaks a rule of its format, ends
// inside a record, or asks for more than the output can hold. The message
// says what is wrong with the record being read; whoever catches it names
// the file and the place.
#pragma once

#include <stdexcept>

namespace zeb {

class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A package that breaks a rule of the format: the converter's refusal, and
// the tools' when they read a package as the converter would.
class DamagedPackage : public Refusal {
public:
    using Refusal::Refusal;
};

}  // namespace zeb
