// Checked 16-bit arithmetic: a value outside -32768..32767 is a failure,
// never a wrap.
#pragma once

#include <QString>
#include <cstdint>

namespace mokuji {

std::int16_t to_int16(long long value);

// The decimal text as a 16-bit number; blanks around it are allowed.
std::int16_t text_to_int16(const QString &text);

std::int16_t add16(std::int16_t a, std::int16_t b);

} // namespace mokuji
