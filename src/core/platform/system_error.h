// The system's own words for why a call failed, to put after a path in a
// message. QtCore only.
#pragma once

#include <QString>

namespace mokuji {

#ifndef Q_OS_WIN
// strerror's text for an errno value.
QString system_error_text(int error);
#else
// FormatMessageW's text for a GetLastError() value, without its line end.
QString system_error_text(unsigned long error);
#endif

} // namespace mokuji
