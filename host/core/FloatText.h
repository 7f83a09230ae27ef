// Decimal text of a number: the shortest fixed-point form that reads back as the same double
// ("10", "0.5", "2.25"), as std::to_chars with chars_format::fixed writes it. Written with
// snprintf so that standard libraries without floating-point to_chars (libc++ 13) give the same.
#pragma once

#include <string>

namespace gf {

std::string shortestFixedText(double value);

}  // namespace gf
