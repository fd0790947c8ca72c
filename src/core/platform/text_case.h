// Upper-casing as the program shows names: character by character, so a
// name keeps its length and every name shown can be matched to its file.
#pragma once

#include <QString>

namespace mokuji {

// Each character becomes its one-character upper case; a character whose
// upper case is not a single character (ß, ŉ, ﬁ) stays as it is.
QString upper_by_char(const QString &text);

} // namespace mokuji
